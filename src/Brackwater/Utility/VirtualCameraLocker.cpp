/*
 * Applies the pins by overwriting single components of the camera state's raw position, keeping
 * nothing between calls. The pin takes full effect at once, so the elapsed time is ignored.
 */
#include "Brackwater/Utility/VirtualCameraLocker.h"

#include "Engine/Cameras/VirtualCamera.h"
#include "Engine/Content/Fields.h"

namespace Brackwater::Utility {

void VirtualCameraLocker::RegisterFields(Engine::Fields<VirtualCameraLocker>& fields) {
    fields.Field("lockX", &VirtualCameraLocker::lockX);
    fields.Field("lockY", &VirtualCameraLocker::lockY);
    fields.Field("lockZ", &VirtualCameraLocker::lockZ);
    fields.Field("x", &VirtualCameraLocker::x);
    fields.Field("y", &VirtualCameraLocker::y);
    fields.Field("z", &VirtualCameraLocker::z);
}

void VirtualCameraLocker::AfterStage(Engine::VirtualCamera& camera, Engine::CameraStage stage,
                                     Engine::CameraState& state, float) {
    if (stage != Engine::CameraStage::Body || !camera.follow) return;
    // With only lockY set and y at 3, (4, 7, -10) becomes (4, 3, -10).
    if (lockX) state.rawPosition.x = x;
    if (lockY) state.rawPosition.y = y;
    if (lockZ) state.rawPosition.z = z;
}

} // namespace Brackwater::Utility
