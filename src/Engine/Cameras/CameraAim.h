// The aim stage of a virtual camera: turns the camera so its forward axis points at the aim target (plus
// an offset), with the world's up kept up.
#pragma once

#include "Engine/Cameras/CameraState.h"
#include "Engine/Core/Component.h"

namespace Engine {

template <class T> class Fields;

class VirtualCamera;

class CameraAim : public Component {
public:
    // Authored fields, for the content loader.
    static void RegisterFields(Fields<CameraAim>& fields);

    // Added to the target's position, to aim above a character's feet for example.
    Vector3 trackedObjectOffset{0.0f};
    // Roughly the seconds to turn onto the target; 0 turns at once.
    float damping = 0.0f;

    // A target at the camera's own position leaves the orientation as it was.
    void Apply(const VirtualCamera& camera, CameraState& state, float deltaTime) const;
};

} // namespace Engine
