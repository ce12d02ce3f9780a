// An axis-aligned rectangle by its minimum corner and its size; the local area of a screen rectangle.
#pragma once

#include "Engine/Math/Types.h"

namespace Engine {

struct Rect {
    Vector2 min{0.0f};
    Vector2 size{0.0f};

    Vector2 Max() const { return min + size; }
    Vector2 Center() const { return min + size * 0.5f; }
    // Edges count as inside, so neighbouring rectangles leave no gap between them.
    bool Contains(Vector2 point) const {
        Vector2 max = Max();
        return point.x >= min.x && point.y >= min.y && point.x <= max.x && point.y <= max.y;
    }
};

} // namespace Engine
