// One level's settings for one of its cameras: which camera, and the targets it follows and aims at.
#pragma once

#include "Brackwater/Manager/CameraManager.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/Transform.h"

namespace Brackwater::Manager {

struct VirtualCameraConfigs {
    CameraManager::CameraType cameraType = CameraManager::CameraType::Game;
    // Either may be empty: the camera then has no such target.
    Engine::Ref<Engine::Transform> follow;
    Engine::Ref<Engine::Transform> lookAt;

    static void RegisterFields(Engine::Fields<VirtualCameraConfigs>& fields);
};

} // namespace Brackwater::Manager
