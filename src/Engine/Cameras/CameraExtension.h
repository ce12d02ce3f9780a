// The base of components that adjust a virtual camera's result: placed on the virtual camera's object, an
// enabled extension is called after each stage of that camera's update with the state computed so far,
// which it may change (pin axes of the position, widen the lens, ...).
#pragma once

#include "Engine/Cameras/CameraState.h"
#include "Engine/Core/Component.h"

namespace Engine {

class VirtualCamera;

// The stages in the order they run. Body places the camera, Aim turns it, Noise adds the shake, and
// Finalize comes last, after every stage.
enum class CameraStage { Body, Aim, Noise, Finalize };

class CameraExtension : public Component {
public:
    // `deltaTime` is negative when the camera has just gone live and should not damp.
    virtual void AfterStage(VirtualCamera& camera, CameraStage stage, CameraState& state,
                            float deltaTime) = 0;
};

} // namespace Engine
