// The mixer on the main camera's object: every frame, after the late frame step, it shows the virtual
// camera that CameraSystem::LiveCandidate picks (highest priority, then most recently enabled) by writing
// its pose into this object's transform and its lens into the Camera here. When the live camera changes
// it blends from the previous picture over defaultBlend: the frame that notices the change still shows the
// old picture, and defaultBlend.time seconds later the new camera is shown alone. A change during a blend
// blends on from the picture of that moment. With no enabled virtual camera the main camera stays put.
#pragma once

#include "Engine/Cameras/CameraBlend.h"
#include "Engine/Cameras/CameraState.h"
#include "Engine/Cameras/VirtualCamera.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Render/Camera.h"

namespace Engine {

template <class T> class Fields;

class CameraMixer : public Component {
public:
    // Authored fields, for the content loader.
    static void RegisterFields(Fields<CameraMixer>& fields);

    CameraBlend defaultBlend;
    // Blends and damping run on unscaled time, so a slowed game does not slow the camera.
    bool ignoreTimeScale = false;

    Ref<VirtualCamera> ActiveVirtualCamera() const { return _live; }
    bool IsBlending() const { return _blending; }
    // The picture written last.
    const CameraState& Output() const { return _output; }

    // One mixing step with this frame's delta; CameraSystem calls it.
    void UpdateOutput();

    void OnEnable() override;
    void OnDisable() override;

private:
    void Write(const CameraState& state);

    Ref<VirtualCamera> _live;
    Ref<VirtualCamera> _blendFrom; // empty when blending from a frozen picture
    CameraState _blendFromState;
    float _blendElapsed = 0.0f;
    bool _blending = false;
    CameraState _output;
    bool _hasOutput = false;
    Ref<Camera> _camera;
};

} // namespace Engine
