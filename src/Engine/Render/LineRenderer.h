// Draws a polyline of points with a width, in world space or in the object's own space.
#pragma once

#include <span>
#include <vector>

#include "Engine/Render/Renderer.h"

namespace Engine {

class LineRenderer : public Renderer {
public:
    // Authored fields, for the content loader: the material, width, useWorldSpace, loop and "positions".
    static void RegisterFields(Fields<LineRenderer>& fields);

    // Width of the line in world units.
    float width = 0.1f;
    // Points are world positions; when false they are in the object's local space and move with it.
    bool useWorldSpace = true;
    // Joins the last point back to the first.
    bool loop = false;

    int PositionCount() const { return static_cast<int>(_positions.size()); }
    // Grows with points at the origin or drops points from the end; a negative count counts as 0.
    void SetPositionCount(int count);
    // An index outside 0..PositionCount()-1 is refused with an error.
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    // Replaces all points (and the count).
    void SetPositions(std::span<const Vector3> positions);
    const std::vector<Vector3>& Positions() const { return _positions; }
    // The points in world space, into `out` (cleared first).
    void GetWorldPositions(std::vector<Vector3>& out) const;

    void Collect(RenderFrame& frame) const override;

private:
    std::vector<Vector3> _positions;
};

} // namespace Engine
