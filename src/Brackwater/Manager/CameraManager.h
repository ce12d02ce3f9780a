// Owns the level's three virtual cameras (game, success, failure): points them at the targets the loaded
// level names, keeps exactly one of them live, and shakes the live one on request. A scene without a rig (a
// headless run, the level tests) still plays its levels and explosions: they reach it through the quiet
// InstanceIfPresent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Brackwater/Utility/MonoSingleton.h"
#include "Engine/Core/Ref.h"

namespace Engine {
template <class T> class Fields;
}

namespace Brackwater::Manager {

class VirtualCamera;
struct VirtualCameraConfigs;

class CameraManager : public Utility::MonoSingleton<CameraManager> {
public:
    enum class CameraType : int32_t { Game = 0, Success = 1, Failure = 2 };

    // "Game", "Success", "Failure"; the number for a value outside the three.
    static std::string CameraTypeName(CameraType cameraType);

    // Gives each configured camera its targets, then makes the game camera live. A type without an entry
    // keeps the targets it had; a later entry of the same type wins.
    void Init(const std::vector<VirtualCameraConfigs>& virtualCameraConfigs);
    // Makes the camera of that type live. A camera that is live already is left alone, and a type the rig
    // has no camera for is logged and leaves the live camera as it is.
    void SetCamera(CameraType cameraType);

    // Shake of the live camera for `duration` seconds of scaled time; nothing before the first SetCamera.
    void ShakeCamera(float amplitude, float frequency, float duration);
    // Shake of the live camera until StopShakeCamera.
    void StartShakeCamera(float amplitude, float frequency);
    void StopShakeCamera();

    static void RegisterFields(Engine::Fields<CameraManager>& fields);

protected:
    void OnCreate() override;

private:
    // The first of _virtualCameras of that type; empty (after logging) when the rig has none.
    Engine::Ref<VirtualCamera> Find(CameraType cameraType) const;

    std::vector<Engine::Ref<VirtualCamera>> _virtualCameras;
    Engine::Ref<VirtualCamera> _currentCamera;
};

} // namespace Brackwater::Manager
