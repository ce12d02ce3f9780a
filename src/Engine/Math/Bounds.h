// An axis-aligned box given by its centre and half-size, as meshes and renderers report their extent.
#pragma once

#include "Engine/Math/Math.h"

namespace Engine {

struct Bounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f}; // half the size on each axis, never negative

    Bounds() = default;
    Bounds(const Vector3& center_, const Vector3& size) : center(center_), extents(size * 0.5f) {}

    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.0f; }
    void SetMinMax(const Vector3& min, const Vector3& max) {
        center = (min + max) * 0.5f;
        extents = (max - min) * 0.5f;
    }
    // Grows the box just enough to hold `point`.
    void Encapsulate(const Vector3& point) { SetMinMax(glm::min(Min(), point), glm::max(Max(), point)); }
    bool Contains(const Vector3& point) const {
        Vector3 min = Min(), max = Max();
        return point.x >= min.x && point.y >= min.y && point.z >= min.z && point.x <= max.x &&
               point.y <= max.y && point.z <= max.z;
    }
};

} // namespace Engine
