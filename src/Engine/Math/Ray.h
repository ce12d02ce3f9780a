// A half-line from an origin along a unit direction (a camera makes one from a screen point).
#pragma once

#include "Engine/Math/Math.h"

namespace Engine {

struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f}; // unit length

    Ray() = default;
    Ray(const Vector3& origin_, const Vector3& direction_)
        : origin(origin_), direction(Math::Normalized(direction_)) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

} // namespace Engine
