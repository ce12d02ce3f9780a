// Frame-time and draw-call figures of a run, in a window or headless, for the one line printed at exit.
#pragma once

#include <string>
#include <vector>

namespace Engine {

class FrameStats {
public:
    void Add(double frameSeconds, int drawCalls);
    long Frames() const { return static_cast<long>(_seconds.size()); }
    // "frames 600: median 4.20 ms, worst 11.80 ms; draw calls median 87, worst 93" ("frames 0" when empty);
    // hundredths of a millisecond, since a headless frame takes well under one.
    std::string Line() const;

private:
    std::vector<double> _seconds;
    std::vector<int> _drawCalls;
};

} // namespace Engine
