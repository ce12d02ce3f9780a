// How the mixer moves from one live virtual camera to the next: a cut, or a blend over `time` seconds.
#pragma once

#include "Engine/Math/Math.h"

namespace Engine {

template <class T> class Fields;

enum class CameraBlendStyle { Cut, EaseInOut, Linear };

struct CameraBlend {
    // Authored fields, for the content loader.
    static void RegisterFields(Fields<CameraBlend>& fields);

    CameraBlendStyle style = CameraBlendStyle::EaseInOut;
    float time = 2.0f; // seconds

    bool IsCut() const { return style == CameraBlendStyle::Cut || time <= 0.0f; }
    // Weight of the incoming camera `elapsed` seconds into the blend, 0..1. Ease in-out is symmetric, so
    // half the time gives half the way.
    float Weight(float elapsed) const {
        if (IsCut()) return 1.0f;
        const float t = Math::Clamp01(elapsed / time);
        return style == CameraBlendStyle::Linear ? t : t * t * (3.0f - 2.0f * t);
    }
};

} // namespace Engine
