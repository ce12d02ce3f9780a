#include "Brackwater/Manager/CameraManager.h"

#include "Brackwater/Manager/VirtualCamera.h"
#include "Brackwater/Manager/VirtualCameraConfigs.h"
#include "Engine/Content/Fields.h"

namespace Brackwater::Manager {

void CameraManager::RegisterFields(Engine::Fields<CameraManager>& fields) {
    fields.Field("dontDestroyOnLoad", &CameraManager::dontDestroyOnLoad)
        .Help("kept from authored scenes; the game never replaces its one scene, so it changes nothing");
}

std::string CameraManager::CameraTypeName(CameraType cameraType) {
    switch (cameraType) {
    case CameraType::Game:
        return "Game";
    case CameraType::Success:
        return "Success";
    case CameraType::Failure:
        return "Failure";
    }
    return std::to_string(static_cast<int32_t>(cameraType));
}

void CameraManager::OnCreate() {
    MonoSingleton::OnCreate();
    // The rig's cameras are its children, created after it: their types are read when needed, not here.
    _virtualCameras = GetComponentsInChildren<VirtualCamera>();
}

Engine::Ref<VirtualCamera> CameraManager::Find(CameraType cameraType) const {
    for (const auto& camera : _virtualCameras)
        if (camera && camera->CameraType() == cameraType) return camera;
    // A level load goes on without the camera rather than stopping half done.
    Engine::Log::Error("The camera rig has no " + CameraTypeName(cameraType) + " camera", this);
    return {};
}

void CameraManager::Init(const std::vector<VirtualCameraConfigs>& virtualCameraConfigs) {
    for (const VirtualCameraConfigs& configs : virtualCameraConfigs)
        if (auto camera = Find(configs.cameraType)) camera->SetConfigs(configs);
    SetCamera(CameraType::Game);
}

void CameraManager::SetCamera(CameraType cameraType) {
    // Switching a live camera off and on again would restart its blend.
    if (_currentCamera && _currentCamera->CameraType() == cameraType) return;
    Engine::Ref<VirtualCamera> next = Find(cameraType);
    if (!next) return;
    _currentCamera = next;
    for (const auto& camera : _virtualCameras)
        if (camera) camera->Disable();
    _currentCamera->Enable();
}

void CameraManager::ShakeCamera(float amplitude, float frequency, float duration) {
    if (_currentCamera) _currentCamera->Shake(amplitude, frequency, duration);
}

void CameraManager::StartShakeCamera(float amplitude, float frequency) {
    if (_currentCamera) _currentCamera->StartShake(amplitude, frequency);
}

void CameraManager::StopShakeCamera() {
    if (_currentCamera) _currentCamera->StopShake();
}

} // namespace Brackwater::Manager
