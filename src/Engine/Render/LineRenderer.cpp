#include "Engine/Render/LineRenderer.h"

#include <algorithm>

#include <fmt/format.h>

#include "Engine/Content/Fields.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Transform.h"

namespace Engine {

void LineRenderer::RegisterFields(Fields<LineRenderer>& fields) {
    fields.Base<Renderer>();
    fields.Field("width", &LineRenderer::width).Range(0, 1000).Help("width of the line, world units");
    fields.Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Help("the points are world positions; off: local ones that move with the object");
    fields.Field("loop", &LineRenderer::loop).Help("join the last point back to the first");
    fields.Field("positions", &LineRenderer::_positions).Help("the line's points, in order");
}

void LineRenderer::SetPositionCount(int count) {
    _positions.resize(static_cast<size_t>(std::max(count, 0)), Vector3(0.0f));
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index < 0 || index >= PositionCount()) {
        Log::Error(fmt::format("LineRenderer \"{}\": position index {} is outside the {} points", Name(),
                               index, PositionCount()),
                   this);
        return;
    }
    _positions[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    // Unlike SetPosition, a bad index is answered with the origin and leaves no log entry.
    if (index < 0 || index >= PositionCount()) return Vector3(0.0f);
    return _positions[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const Vector3> positions) {
    _positions.assign(positions.begin(), positions.end());
}

void LineRenderer::GetWorldPositions(std::vector<Vector3>& out) const {
    out.clear();
    if (useWorldSpace) {
        out.assign(_positions.begin(), _positions.end());
        return;
    }
    const Matrix4 m = GetTransform().LocalToWorld();
    // A w of 1 lets the matrix's translation apply: with the object at (5, 0, 0), unrotated and
    // unscaled, local (1, 0, 0) becomes (6, 0, 0).
    for (const Vector3& p : _positions)
        out.push_back(Vector3(m * Vector4(p, 1.0f)));
}

void LineRenderer::Collect(RenderFrame& frame) const {
    // A single point makes no segment, so nothing is queued.
    if (_positions.size() < 2) return;
    LineDraw draw;
    draw.line = this;
    draw.material = SharedMaterial().get();
    draw.localToWorld = useWorldSpace ? Matrix4(1.0f) : GetTransform().LocalToWorld();
    frame.lines.push_back(draw);
}

} // namespace Engine
