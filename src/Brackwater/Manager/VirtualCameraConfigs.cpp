#include "Brackwater/Manager/VirtualCameraConfigs.h"

#include "Engine/Content/Fields.h"

namespace Brackwater::Manager {

void VirtualCameraConfigs::RegisterFields(Engine::Fields<VirtualCameraConfigs>& fields) {
    using Type = CameraManager::CameraType;
    fields
        .Enum("cameraType", &VirtualCameraConfigs::cameraType,
              {{"Game", Type::Game}, {"Success", Type::Success}, {"Failure", Type::Failure}})
        .Help("which of the level's cameras these targets are for: Game, Success or Failure");
    fields.Field("follow", &VirtualCameraConfigs::follow).Help("the anchor the camera keeps its offset from");
    fields.Field("lookAt", &VirtualCameraConfigs::lookAt).Help("the anchor the camera aims at");
}

} // namespace Brackwater::Manager
