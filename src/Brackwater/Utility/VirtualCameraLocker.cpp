#include "Brackwater/Utility/VirtualCameraLocker.h"

#include "Engine/Cameras/VirtualCamera.h"
#include "Engine/Content/Fields.h"

namespace Brackwater::Utility {

void VirtualCameraLocker::RegisterFields(Engine::Fields<VirtualCameraLocker>& fields) {
    fields.Field("lockX", &VirtualCameraLocker::lockX).Help("hold the camera's x at the x given");
    fields.Field("lockY", &VirtualCameraLocker::lockY).Help("hold the camera's y at the y given");
    fields.Field("lockZ", &VirtualCameraLocker::lockZ).Help("hold the camera's z at the z given");
    fields.Field("x", &VirtualCameraLocker::x).Help("world x used while x is locked");
    fields.Field("y", &VirtualCameraLocker::y).Help("world y used while y is locked");
    fields.Field("z", &VirtualCameraLocker::z).Help("world z used while z is locked");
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
