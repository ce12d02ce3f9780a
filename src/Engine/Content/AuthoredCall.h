// One call named by content: an operation of a component in the scene (or of a scene object itself), with
// the argument it was authored with, resolved to the objects of the copy that holds it. A call whose target
// has since been destroyed does nothing.
#pragma once

#include <functional>
#include <string>

#include "Engine/Content/FieldCodec.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Ref.h"

namespace Engine {

class AuthoredCall {
public:
    AuthoredCall() = default;
    // `run` is given the target, alive; `operation` names it in the log.
    AuthoredCall(Ref<Object> target, std::string operation, std::function<void(Object&)> run);

    // Runs the operation on its target if the target still exists. What escapes the operation is logged
    // with the target's type and name, so a faulty operation does not stop the calls after it.
    void Invoke() const;

    // The target exists and is not being destroyed.
    explicit operator bool() const;
    const Ref<Object>& Target() const { return _target; }
    const std::string& Operation() const { return _operation; }

private:
    Ref<Object> _target;
    std::string _operation;
    std::function<void(Object&)> _run;
};

// {"target": path, "component": type, "operation": name, "argument": value}; see ContentLoader.h.
template <> struct FieldCodec<AuthoredCall> {
    static constexpr bool Supported = true, Plain = false;
    static std::string Kind() { return "call"; }
    static FieldWriter<AuthoredCall> Read(const FieldReader& r, const FieldInfo& info);
};

} // namespace Engine
