// The optical settings a virtual camera asks for; the mixer writes them into the main camera. Whether the
// view is perspective or orthographic stays the main camera's own choice.
#pragma once

#include "Engine/Math/Math.h"

namespace Engine {

template <class T> class Fields;

struct CameraLens {
    // Authored fields, for the content loader.
    static void RegisterFields(Fields<CameraLens>& fields);

    float fieldOfView = 60.0f;     // vertical, degrees
    float orthographicSize = 5.0f; // half the view height, world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;

    static CameraLens Lerp(const CameraLens& a, const CameraLens& b, float t) {
        return {Math::Lerp(a.fieldOfView, b.fieldOfView, t),
                Math::Lerp(a.orthographicSize, b.orthographicSize, t),
                Math::Lerp(a.nearClipPlane, b.nearClipPlane, t),
                Math::Lerp(a.farClipPlane, b.farClipPlane, t)};
    }
};

} // namespace Engine
