/*
 * Turns a list of waypoints into a curve that can be sampled by distance travelled. Build walks
 * the curve in equal parameter steps and stores the running length after each one; Evaluate
 * searches that table for the wanted distance and converts the sample it finds back into a segment
 * and a curve parameter. Build has to run again after the points change, since Evaluate relies on
 * the table matching them.
 */
#include "Engine/Tween/TweenPath.h"

#include <algorithm>

namespace Engine {

void TweenPath::Clear() {
    _points.clear();
    _lengths.clear();
}

void TweenPath::Build(PathType type, int resolution) {
    _type = type;
    _samplesPerSegment = type == PathType::Linear ? 1 : std::max(1, resolution);
    _lengths.clear();
    // With fewer than two points the table stays empty, and Evaluate falls back to the only point
    // or to the origin.
    if (_points.size() < 2) return;
    const size_t segments = _points.size() - 1;
    _lengths.push_back(0.0f);
    Vector3 previous = _points[0];
    float total = 0.0f;
    for (size_t s = 0; s < segments; ++s)
        for (int i = 1; i <= _samplesPerSegment; ++i) {
            Vector3 point = SegmentPoint(s, static_cast<float>(i) / static_cast<float>(_samplesPerSegment));
            total += glm::length(point - previous);
            _lengths.push_back(total);
            previous = point;
        }
}

// Uniform Catmull-Rom through points[segment] and points[segment + 1]; the missing outer control points at
// the ends are mirrored so the curve leaves the first point and enters the last one along their chords.
Vector3 TweenPath::SegmentPoint(size_t segment, float u) const {
    const Vector3& p1 = _points[segment];
    const Vector3& p2 = _points[segment + 1];
    if (_type == PathType::Linear) return p1 + (p2 - p1) * u;
    const Vector3 p0 = segment > 0 ? _points[segment - 1] : p1 * 2.0f - p2;
    const Vector3 p3 = segment + 2 < _points.size() ? _points[segment + 2] : p2 * 2.0f - p1;
    const float u2 = u * u;
    const float u3 = u2 * u;
    return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

Vector3 TweenPath::Evaluate(float p) const {
    if (_points.empty()) return Vector3(0.0f);
    if (_points.size() == 1 || _lengths.size() < 2) return _points.back();
    p = std::clamp(p, 0.0f, 1.0f);
    const float total = _lengths.back();
    const size_t samples = _lengths.size() - 1;
    float sample; // position in samples, 0..samples
    if (total <= 0.0f) {
        sample = p * static_cast<float>(samples);
    } else {
        const float distance = p * total;
        // With lengths 0, 1, 3 and a distance of 2, the first larger entry is index 2, so k is 1,
        // frac 0.5 and sample 1.5.
        auto it = std::upper_bound(_lengths.begin(), _lengths.end(), distance);
        size_t k = it == _lengths.begin() ? 0 : static_cast<size_t>(it - _lengths.begin()) - 1;
        // At p = 1 no entry is larger than the distance, so k is the last sample and the end point
        // is returned exactly.
        if (k >= samples) return _points.back();
        const float span = _lengths[k + 1] - _lengths[k];
        const float frac = span > 0.0f ? (distance - _lengths[k]) / span : 0.0f;
        sample = static_cast<float>(k) + frac;
    }
    const float perSegment = static_cast<float>(_samplesPerSegment);
    // With 10 samples per segment, sample 25.5 is segment 2 at u 0.55.
    size_t segment = std::min(static_cast<size_t>(sample / perSegment), _points.size() - 2);
    const float u = std::clamp(sample / perSegment - static_cast<float>(segment), 0.0f, 1.0f);
    return SegmentPoint(segment, u);
}

} // namespace Engine
