// Pins chosen axes of a following virtual camera's position to fixed world values, so the camera tracks
// its target along the other axes only (a side view that never changes height, for example).
#pragma once

#include "Engine/Cameras/CameraExtension.h"

namespace Engine {
template <class T> class Fields;
}

namespace Brackwater::Utility {

class VirtualCameraLocker : public Engine::CameraExtension {
public:
    bool lockX = false;
    bool lockY = false;
    bool lockZ = false;
    // World coordinates used for the locked axes.
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // Acts after the body stage only, and only while the camera has a follow target: without one nothing
    // moves the camera, so there is nothing to hold in place.
    void AfterStage(Engine::VirtualCamera& camera, Engine::CameraStage stage, Engine::CameraState& state,
                    float deltaTime) override;

    static void RegisterFields(Engine::Fields<VirtualCameraLocker>& fields);
};

} // namespace Brackwater::Utility
