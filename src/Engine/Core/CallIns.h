// Which per-frame call-ins a component class overrides, worked out from the class at compile time, so the
// frame loop visits only the components that have something to do in each pass.
#pragma once

#include <cstdint>
#include <type_traits>

namespace Engine {

class Component;

// The passes the scene runs over its components every frame or physics step.
enum class CallIn : uint8_t { PhysicsStep, FirstFrame, Frame, LateFrame };
inline constexpr int CallInCount = 4;

using CallInSet = uint8_t;
constexpr CallInSet CallInBit(CallIn callIn) {
    return static_cast<CallInSet>(1u << static_cast<unsigned>(callIn));
}
// What a component whose class is not known where it is attached is assumed to override.
inline constexpr CallInSet AllCallIns = (1u << CallInCount) - 1;

// A member that T neither declares nor inherits from a class between it and Component names Component's own
// default. Anything else (an override, a hiding overload, an override T keeps private) counts as overriding,
// which costs a visit but never skips a call.
template <class T> constexpr CallInSet CallInsOf() {
    using Plain = void (Component::*)();
    CallInSet set = 0;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::OnPhysicsStep), Plain>; })
        set |= CallInBit(CallIn::PhysicsStep);
    if constexpr (!requires { requires std::is_same_v<decltype(&T::OnFirstFrame), Plain>; })
        set |= CallInBit(CallIn::FirstFrame);
    if constexpr (!requires { requires std::is_same_v<decltype(&T::OnFrame), Plain>; })
        set |= CallInBit(CallIn::Frame);
    if constexpr (!requires { requires std::is_same_v<decltype(&T::OnLateFrame), Plain>; })
        set |= CallInBit(CallIn::LateFrame);
    return set;
}

} // namespace Engine
