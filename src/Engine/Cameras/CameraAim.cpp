#include "Engine/Cameras/CameraAim.h"

#include "Engine/Content/Fields.h"

#include <cmath>

#include "Engine/Cameras/VirtualCamera.h"
#include "Engine/Core/Transform.h"

namespace Engine {

void CameraAim::Apply(const VirtualCamera& camera, CameraState& state, float deltaTime) const {
    if (!camera.lookAt) return;
    const Vector3 toTarget = camera.lookAt->Position() + trackedObjectOffset - state.rawPosition;
    if (Math::Length(toTarget) < 1e-5f) return;
    const Quaternion desired = Math::LookRotation(toTarget, Math::Up);
    if (deltaTime < 0.0f || damping <= 0.0f) {
        state.rawOrientation = desired;
        return;
    }
    constexpr float LogResidual = 4.6051702f; // 99% of the turn in `damping` seconds
    // With damping 0.5, a 0.25 s step leaves 10% of the turn and a second leaves 1%, the same as
    // one 0.5 s step.
    state.rawOrientation =
        Math::Slerp(state.rawOrientation, desired, 1.0f - std::exp(-LogResidual * deltaTime / damping));
}

void CameraAim::RegisterFields(Fields<CameraAim>& fields) {
    fields.Field("trackedObjectOffset", &CameraAim::trackedObjectOffset)
        .Help("added to the target's position, to aim above a character's feet");
    fields.Field("damping", &CameraAim::damping)
        .Help("roughly the seconds to turn onto the target; 0 turns at once");
}

} // namespace Engine
