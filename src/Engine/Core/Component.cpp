/*
 * Forwards a component's look-ups and routine calls to its owning object and scene. Except for
 * Name and SetEnabled, which check for an owner, whatever goes through _owner needs the component
 * to be attached first.
 */
#include "Engine/Core/Component.h"

#include "Engine/Core/Scene.h"
#include "Engine/Core/Transform.h"

namespace Engine {

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return _owner->GetTransform();
}
Scene& Component::GetScene() const {
    return _owner->GetScene();
}
const std::string& Component::Name() const {
    return _owner ? _owner->Name() : _name;
}
std::string Component::FullTypeName() const {
    return TypeName(typeid(*this));
}

// The flag is stored even when the object is inactive or being destroyed; the owner is told only
// of a real change on a live, active object.
void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (!_owner || !_owner->ActiveInHierarchy() || IsDestroying()) return;
    if (enabled)
        _owner->EnableComponent(*this);
    else
        _owner->DisableComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return GetScene().StartRoutine(*this, std::move(routine));
}
void Component::StopRoutine(const RoutineHandle& handle) {
    handle.Stop();
}
void Component::StopAllRoutines() {
    GetScene().StopRoutines(*this);
}

} // namespace Engine
