// Base of the game's camera wrappers: each sits on an engine virtual camera, knows which of the level's
// cameras it is, and writes the few settings the game changes at run time (targets, offset, on/off, shake).
#pragma once

#include "Brackwater/Manager/CameraManager.h"
#include "Engine/Cameras/CameraFollow.h"
#include "Engine/Cameras/CameraNoise.h"
#include "Engine/Cameras/VirtualCamera.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Requires.h"
#include "Engine/Core/Routine.h"

namespace Brackwater::Manager {

struct VirtualCameraConfigs;

class VirtualCamera : public Engine::Component {
public:
    using Requires = Engine::Requires<Engine::VirtualCamera>;

    CameraManager::CameraType CameraType() const { return Type; }

    // Empty references clear the targets.
    virtual void SetConfigs(const VirtualCameraConfigs& configs);
    // Only x of the body stage's follow offset; y and z stay as authored.
    virtual void SetFollowOffsetX(float offsetX);
    // The mixer shows the enabled camera; the game keeps one enabled at a time instead of using priorities.
    virtual void Enable();
    virtual void Disable();
    // Replaces a running timed shake at once (shakes never add up); runs on this component, so it ends on
    // time even after the camera stops being live.
    virtual void Shake(float amplitude, float frequency, float duration);
    // Writes the noise gains directly, without touching a running timed shake: that one still writes 0
    // when its time is up.
    virtual void StartShake(float amplitude, float frequency);
    virtual void StopShake();

protected:
    VirtualCamera() = default;
    // Concrete cameras run this first, then set Type.
    void OnCreate() override;
    // Switching the object off ends a timed shake's routine before its time is up; the gains it wrote are
    // reset here instead, or the camera would shake on without end once it is back.
    void OnDisable() override;

    CameraManager::CameraType Type = CameraManager::CameraType::Game;

private:
    Engine::Routine ShakeRoutine(float amplitude, float frequency, float duration);

    Engine::Ref<Engine::VirtualCamera> _virtualCamera;
    Engine::Ref<Engine::CameraFollow> _virtualCameraTransposer; // empty without a body stage
    Engine::Ref<Engine::CameraNoise> _virtualCameraNoise;       // empty without a noise stage
    Engine::RoutineHandle _lastShakeRoutine;
    bool _timedShakeWaiting = false; // a timed shake has written its gains and not yet reset them
};

} // namespace Brackwater::Manager
