// The companions a component class needs on its object, declared beside the class like its fields:
//
//     class PlayerWrapper : public Engine::Component {
//     public:
//         using Requires = Engine::Requires<Rigidbody, Animator>;
//     };
//
// Adding the class, from code or from a template, first adds each missing companion (its own companions
// before it), in the listed order, so call-in order is the same every time. A component of the companion's
// class or of one derived from it counts as present. A template that lists a companion itself (with its
// field values) gets no second one: wherever it is listed, the copy attaches it before what needs it.
// A class inherits its base's list; one that declares its own lists the base's first with
// Requires<Base::Requires, ...> to keep it.
//
// Scene::Destroy refuses, with an error in the log, a component that another live component of its object
// requires while nothing else there stands in for it: destroy what needs it first, or the whole object.
#pragma once

#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "Engine/Core/CallIns.h"

// No Component.h here: Component.h includes SceneObject.h, which includes this.
namespace Engine {

class Component;
struct CompanionKind;
using CompanionList = std::vector<const CompanionKind*>;

// A companion class, type-erased so a template can carry it and the scene can add it.
struct CompanionKind {
    const std::type_info* type = nullptr;
    std::unique_ptr<Component> (*create)() = nullptr;
    // The component is of this class or derived from it.
    bool (*matches)(const Component&) = nullptr;
    // Its own companions.
    const CompanionList& (*companions)() = nullptr;
    CallInSet callIns = AllCallIns;
};

template <class T> const CompanionList& CompanionsOf();

template <class... C> struct Requires { static void AppendTo(CompanionList& out); };

template <class T> struct IsRequires : std::false_type {};
template <class... C> struct IsRequires<Requires<C...>> : std::true_type {};

template <class C> const CompanionKind& CompanionKindOf() {
    static_assert(std::is_base_of_v<Component, C>, "a companion is a component class");
    static_assert(!std::is_abstract_v<C> && std::is_default_constructible_v<C>,
                  "a companion is added on its own, so it needs a public default constructor");
    static const CompanionKind kind{&typeid(C),
                                    []() -> std::unique_ptr<Component> { return std::make_unique<C>(); },
                                    [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; },
                                    &CompanionsOf<C>, CallInsOf<C>()};
    return kind;
}

template <class... C> void Requires<C...>::AppendTo(CompanionList& out) {
    auto append = [&out]<class One>() {
        if constexpr (IsRequires<One>::value)
            One::AppendTo(out);
        else
            out.push_back(&CompanionKindOf<One>());
    };
    (append.template operator()<C>(), ...);
}

// Empty for a class that declares (and inherits) none.
template <class T> const CompanionList& CompanionsOf() {
    static const CompanionList list = [] {
        CompanionList built;
        if constexpr (requires { typename T::Requires; }) {
            static_assert(IsRequires<typename T::Requires>::value,
                          "Requires is declared as Engine::Requires<...>");
            T::Requires::AppendTo(built);
        }
        return built;
    }();
    return list;
}

} // namespace Engine
