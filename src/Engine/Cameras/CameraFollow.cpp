#include "Engine/Cameras/CameraFollow.h"

#include "Engine/Content/Fields.h"

#include <cmath>

#include "Engine/Cameras/VirtualCamera.h"
#include "Engine/Core/Transform.h"

namespace Engine {

namespace {
// Closes 99% of the gap in `damping` seconds, independent of the frame rate.
float Step(float from, float to, float damping, float deltaTime) {
    if (deltaTime < 0.0f || damping <= 0.0f) return to;
    constexpr float LogResidual = 4.6051702f; // -ln(0.01)
    // From 0 to 10 with damping 1, a 0.5 s step reaches 9 and a second reaches 9.9, just as a
    // single 1 s step does. This holds while the target stands still.
    return from + (to - from) * (1.0f - std::exp(-LogResidual * deltaTime / damping));
}
} // namespace

void CameraFollow::Apply(const VirtualCamera& camera, CameraState& state, float deltaTime) const {
    if (!camera.follow) return;
    const Vector3 desired = camera.follow->Position() + followOffset;
    const Vector3 from = state.rawPosition;
    state.rawPosition = {Step(from.x, desired.x, damping.x, deltaTime),
                         Step(from.y, desired.y, damping.y, deltaTime),
                         Step(from.z, desired.z, damping.z, deltaTime)};
}

void CameraFollow::RegisterFields(Fields<CameraFollow>& fields) {
    fields.Field("followOffset", &CameraFollow::followOffset)
        .Help("the camera's world-space offset from its follow target");
    fields.Field("damping", &CameraFollow::damping)
        .Help("roughly the seconds to close the gap on each axis; 0 follows rigidly");
}

} // namespace Engine
