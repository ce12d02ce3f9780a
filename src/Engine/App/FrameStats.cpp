#include "Engine/App/FrameStats.h"

#include <algorithm>
#include <fmt/format.h>

namespace Engine {

namespace {
// The upper median of an even count: a figure that was measured, not an average of two.
template <class T> T Median(std::vector<T> values) {
    auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}
} // namespace

void FrameStats::Add(double frameSeconds, int drawCalls) {
    _seconds.push_back(frameSeconds);
    _drawCalls.push_back(drawCalls);
}

std::string FrameStats::Line() const {
    if (_seconds.empty()) return "frames 0";
    return fmt::format("frames {}: median {:.2f} ms, worst {:.2f} ms; draw calls median {}, worst {}",
                       _seconds.size(), Median(_seconds) * 1000.0,
                       *std::max_element(_seconds.begin(), _seconds.end()) * 1000.0, Median(_drawCalls),
                       *std::max_element(_drawCalls.begin(), _drawCalls.end()));
}

} // namespace Engine
