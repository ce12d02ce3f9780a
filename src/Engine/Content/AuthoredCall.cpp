/*
 * Reads a call authored in JSON and runs it later on one copy of the content. Reading happens
 * once: it picks the table of operations, checks the argument and binds it, and returns a writer.
 * The writer then runs for a copy, turns the path into an object or component there and fills in
 * the call. From then on each Invoke first tests that the target is still alive.
 */
#include "Engine/Content/AuthoredCall.h"

#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "Engine/Content/ContentRegistry.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/SceneObject.h"

namespace Engine {

namespace {

// Completes the refusal "takes ..., got ..." with the kind of argument the operation wants.
const char* Expected(ArgumentKind kind) {
    switch (kind) {
    case ArgumentKind::Bool:
        return "true or false";
    case ArgumentKind::Integer:
        return "a whole number";
    case ArgumentKind::Number:
        return "a number";
    case ArgumentKind::String:
        return "a string";
    case ArgumentKind::None:
        break;
    }
    return "no argument";
}

// Looks only at the JSON kind: Integer and Number both accept any JSON number. None matches
// nothing, because Read handles operations without an argument before it gets here.
bool Matches(const FieldReader& argument, ArgumentKind kind) {
    switch (kind) {
    case ArgumentKind::Bool:
        return argument.IsBool();
    case ArgumentKind::Integer:
    case ArgumentKind::Number:
        return argument.IsNumber();
    case ArgumentKind::String:
        return argument.IsString();
    case ArgumentKind::None:
        break;
    }
    return false;
}

} // namespace

AuthoredCall::AuthoredCall(Ref<Object> target, std::string operation, std::function<void(Object&)> run)
    : _target(std::move(target)), _operation(std::move(operation)), _run(std::move(run)) {}

// False for a call that was never resolved too, since it has neither target nor function; Invoke
// can therefore be called on a default-made one.
AuthoredCall::operator bool() const {
    const Object* target = _target.Get();
    if (!target || target->IsDestroying() || !_run) return false;
    // A component of a destroyed object is not marked itself.
    const auto* component = dynamic_cast<const Component*>(target);
    return !component || !component->GetSceneObject().IsDestroying();
}

void AuthoredCall::Invoke() const {
    // A target destroyed earlier in this frame is still in memory until the frame ends, but counts as gone.
    if (!*this) return;
    Object* target = _target.Get();
    // The guard gets the target and the operation name for its log entry, so a throwing operation
    // ends here and not in the caller.
    RunGuarded(target, _operation.c_str(), [&] { _run(*target); });
}

FieldWriter<AuthoredCall> FieldCodec<AuthoredCall>::Read(const FieldReader& r, const FieldInfo&) {
    r.ExpectKeys({"target", "component", "operation", "argument"});
    // Without "component" the call is to the object itself.
    const ContentRegistry::ComponentType* type = nullptr;
    const FieldTable* operations = &ContentRegistry::ObjectOperations();
    // Starts as the scene object's own type name, so that the messages and the reference below are
    // right when no component is named.
    std::string typeName = TypeNameOf<SceneObject>();
    if (r.Has("component")) {
        FieldReader component = r.Member("component");
        typeName = component.ReadString();
        if (typeName == TypeNameOf<SceneObject>())
            component.Fail(fmt::format("{} is not a component: leave \"component\" out to call an operation "
                                       "of the object itself",
                                       FieldReader::Quote(typeName)));
        // An unknown name is looked up among the asset types as well, only to give a more exact
        // refusal.
        type = ContentRegistry::FindComponent(typeName);
        if (!type) {
            if (ContentRegistry::FindAsset(typeName))
                component.Fail(
                    fmt::format("{} is an asset type, not a component type", FieldReader::Quote(typeName)));
            component.Fail(fmt::format("unknown component type {}", FieldReader::Quote(typeName)));
        }
        operations = type->fields;
    }

    FieldReader operationValue = r.Member("operation");
    std::string name = operationValue.ReadString();
    const OperationInfo* operation = operations->FindOperation(name);
    if (!operation) {
        // Lists what could have been written instead, so a misspelled operation can be corrected
        // from the message alone.
        std::vector<std::string_view> known;
        for (const OperationInfo& info : operations->Operations())
            known.push_back(info.name);
        operationValue.Fail(fmt::format(
            "{} has no operation {} that content may call ({})", typeName, FieldReader::Quote(name),
            known.empty() ? std::string("it has none") : fmt::format("it has {}", fmt::join(known, ", "))));
    }
    OperationCall call;
    // An argument must be present exactly when the operation takes one; a surplus one is refused,
    // not ignored.
    if (operation->argument == ArgumentKind::None) {
        if (r.Has("argument"))
            r.Member("argument")
                .Fail(fmt::format("the operation \"{}\" of {} takes no argument", name, typeName));
        call = operation->bind(nullptr);
    } else {
        if (!r.Has("argument"))
            r.Fail(fmt::format("the operation \"{}\" of {} takes {} as \"argument\"", name, typeName,
                               Expected(operation->argument)));
        FieldReader argument = r.Member("argument");
        if (!Matches(argument, operation->argument))
            argument.Fail(fmt::format("the operation \"{}\" of {} takes {}, got {}", name, typeName,
                                      Expected(operation->argument), argument.Text()));
        // The argument is bound while its reader is still at hand. The resulting call is kept by
        // the writer and shared in meaning by every copy, so the JSON is not read again.
        call = operation->bind(&argument);
    }

    std::string path = r.Member("target").ReadReference(typeName);
    // Holds only what does not depend on a copy: the path, the type entry, the name and the bound
    // call. Each run resolves the path in the objects of the copy it is given.
    return [path = std::move(path), type, name = std::move(name),
            call = std::move(call)](AuthoredCall& out, const CopyContext* references) {
        // Cleared first, so a path that finds nothing, or a missing context, leaves an empty call
        // that does nothing, not the previous target.
        out = AuthoredCall();
        SceneObject* target = references ? references->FindObject(path) : nullptr;
        if (!target) return;
        if (!type) {
            // The cast holds because the target stored beside this function is that same
            // SceneObject.
            out = AuthoredCall(Ref<Object>(target), name,
                               [call](Object& object) { call(static_cast<SceneObject*>(&object)); });
            return;
        }
        Component* component = type->find(*target);
        if (!component) return;
        // The component is held as an Object, so it is cast back to Component first; the type's
        // own conversion then gives the pointer the operation was bound for.
        out = AuthoredCall(Ref<Object>(component), name, [call, object = type->object](Object& held) {
            call(object(static_cast<Component&>(held)));
        });
    };
}

} // namespace Engine
