// Where a tween stands in its loops at a time, shared by the tween system's sources. Internal to the tween
// module, as TweenSlot.h is.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "Engine/Tween/TweenSlot.h"

namespace Engine {

// Float frame deltas add up a hair short of round durations; this much counts as arrived.
constexpr double TimeEpsilon = 1e-6;

inline int LoopCount(const TweenSlot& s) {
    return s.loops < 0 ? -1 : std::max(1, s.loops);
}

inline double FullDuration(const TweenSlot& s) {
    return s.loops < 0 ? std::numeric_limits<double>::infinity()
                       : static_cast<double>(s.duration) * LoopCount(s);
}

inline bool Ended(const TweenSlot& s, double time) {
    return s.loops >= 0 && time >= FullDuration(s) - TimeEpsilon;
}

struct LoopPoint {
    int loop;
    double local; // time inside the loop, 0..duration
};

inline LoopPoint Locate(const TweenSlot& s, double time) {
    const double d = s.duration;
    if (Ended(s, time)) return {LoopCount(s) - 1, d};
    if (d <= 0.0) return {0, 0.0};
    const double loops = std::floor(time / d);
    const int loop = loops > 1e9 ? 1000000000 : static_cast<int>(loops);
    return {loop, std::clamp(time - loop * d, 0.0, d)};
}

inline bool Backward(const TweenSlot& s, int loop) {
    return s.loopType == LoopType::Yoyo && (loop & 1) != 0;
}

// Whether the slot's target still lives (a slot without a target always does).
inline bool Alive(const TweenSlot& s) {
    return !s.target || (s.token && s.token->object);
}

} // namespace Engine
