/*
 * Binds one camera's settings to content names. The camera type is written as Game, Success or
 * Failure, and those strings stay fixed even if an enumerator is renamed.
 */
#include "Brackwater/Manager/VirtualCameraConfigs.h"

#include "Engine/Content/Fields.h"

namespace Brackwater::Manager {

void VirtualCameraConfigs::RegisterFields(Engine::Fields<VirtualCameraConfigs>& fields) {
    using Type = CameraManager::CameraType;
    fields.Enum("cameraType", &VirtualCameraConfigs::cameraType,
                {{"Game", Type::Game}, {"Success", Type::Success}, {"Failure", Type::Failure}});
    fields.Field("follow", &VirtualCameraConfigs::follow);
    fields.Field("lookAt", &VirtualCameraConfigs::lookAt);
}

} // namespace Brackwater::Manager
