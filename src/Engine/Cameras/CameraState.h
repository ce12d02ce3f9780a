// What a virtual camera's stages compute each frame: the raw pose the body and aim stages produce, the
// corrections the noise stage adds on top, and the lens. Extensions may change any of it between stages.
#pragma once

#include "Engine/Cameras/CameraLens.h"
#include "Engine/Math/Math.h"

namespace Engine {

struct CameraState {
    CameraLens lens;
    Vector3 rawPosition{0.0f};
    Quaternion rawOrientation{1, 0, 0, 0};
    // Added after the raw pose, so shaking never disturbs the follow and aim arithmetic.
    Vector3 positionCorrection{0.0f};
    Quaternion orientationCorrection{1, 0, 0, 0};

    Vector3 FinalPosition() const { return rawPosition + positionCorrection; }
    Quaternion FinalOrientation() const { return rawOrientation * orientationCorrection; }

    // The picture `t` of the way from `from` to `to` (0 is `from`); its corrections are folded into the raw
    // pose.
    static CameraState Blend(const CameraState& from, const CameraState& to, float t) {
        CameraState out;
        out.lens = CameraLens::Lerp(from.lens, to.lens, t);
        out.rawPosition = Math::Lerp(from.FinalPosition(), to.FinalPosition(), t);
        out.rawOrientation = Math::Slerp(from.FinalOrientation(), to.FinalOrientation(), t);
        return out;
    }
};

} // namespace Engine
