// A camera position the mixer can show: a priority, follow and aim targets, a lens, and the stages on its
// own object that compute where it is each frame — CameraFollow (body), CameraAim (aim), CameraNoise
// (noise) — with every CameraExtension there called after each stage. A missing or disabled stage, or a
// missing target, leaves the pose where the virtual camera's own transform has it.
//
// Only the cameras the mixer shows or blends from are updated; each update writes the raw pose back
// into the virtual camera's transform, so that is where damping continues from.
#pragma once

#include "Engine/Cameras/CameraAim.h"
#include "Engine/Cameras/CameraExtension.h"
#include "Engine/Cameras/CameraFollow.h"
#include "Engine/Cameras/CameraLens.h"
#include "Engine/Cameras/CameraNoise.h"
#include "Engine/Cameras/CameraState.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/Transform.h"

namespace Engine {

template <class T> class Fields;

class VirtualCamera : public Component {
public:
    // Authored fields, for the content loader.
    static void RegisterFields(Fields<VirtualCamera>& fields);

    // Among the enabled cameras the mixer shows the highest priority, then the most recently enabled.
    int priority = 10;
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    CameraLens lens;

    // The stages on this object (empty when absent).
    Ref<CameraFollow> Body() const { return GetComponent<CameraFollow>(); }
    Ref<CameraAim> Aim() const { return GetComponent<CameraAim>(); }
    Ref<CameraNoise> Noise() const { return GetComponent<CameraNoise>(); }

    // Runs the stages for one frame and keeps the result. The first update after the camera was enabled
    // or went live places it without damping.
    const CameraState& UpdateState(float deltaTime);
    const CameraState& State() const { return _state; }
    // The next update places the camera without damping.
    void InvalidatePreviousState() { _previousStateValid = false; }

    // Increases every time the camera is enabled; ties in priority go to the larger.
    unsigned long ActivationOrder() const { return _activationOrder; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void RunExtensions(CameraStage stage, CameraState& state, float deltaTime);

    CameraState _state;
    bool _previousStateValid = false;
    unsigned long _activationOrder = 0;
};

} // namespace Engine
