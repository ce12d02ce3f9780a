// The body stage of a virtual camera: keeps the camera at a fixed world-space offset from its follow
// target, reaching it at once or with damping per axis.
#pragma once

#include "Engine/Cameras/CameraState.h"
#include "Engine/Core/Component.h"

namespace Engine {

template <class T> class Fields;

class VirtualCamera;

class CameraFollow : public Component {
public:
    // Authored fields, for the content loader.
    static void RegisterFields(Fields<CameraFollow>& fields);

    Vector3 followOffset{0.0f, 0.0f, -10.0f};
    // Roughly the seconds to close the gap on each axis; 0 follows rigidly.
    Vector3 damping{0.0f};

    // Moves state.rawPosition, which holds the previous position, toward target + followOffset. A negative
    // `deltaTime` places it without damping.
    void Apply(const VirtualCamera& camera, CameraState& state, float deltaTime) const;
};

} // namespace Engine
