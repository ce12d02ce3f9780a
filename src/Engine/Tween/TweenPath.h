// The curve a path tween follows: the waypoints, the curve through them and a table of arc lengths so that
// a linear ease moves at constant speed along the whole path. Storage is kept between uses.
#pragma once

#include <vector>

#include "Engine/Math/Types.h"
#include "Engine/Tween/TweenTypes.h"

namespace Engine {

class TweenPath {
public:
    // The waypoints in order; the first is where the path starts. Editing them requires Build() again.
    std::vector<Vector3>& Waypoints() { return _points; }
    const std::vector<Vector3>& Waypoints() const { return _points; }

    // Measures the curve: `resolution` samples per segment (Catmull-Rom); linear paths need none.
    void Build(PathType type, int resolution);
    // The point at fraction `p` of the path's length (clamped to 0..1).
    Vector3 Evaluate(float p) const;
    float Length() const { return _lengths.empty() ? 0.0f : _lengths.back(); }
    // Forgets the points but keeps the storage.
    void Clear();

private:
    Vector3 SegmentPoint(size_t segment, float u) const;

    std::vector<Vector3> _points;
    std::vector<float> _lengths; // cumulative length at each sample, _lengths[0] == 0
    PathType _type = PathType::CatmullRom;
    int _samplesPerSegment = 1;
};

} // namespace Engine
