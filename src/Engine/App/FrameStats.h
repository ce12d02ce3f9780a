// Frame-time and draw-call figures of a windowed run, for the one line printed at exit.
#pragma once

#include <string>
#include <vector>

namespace Engine {

class FrameStats {
public:
    void Add(double frameSeconds, int drawCalls);
    long Frames() const { return static_cast<long>(_seconds.size()); }
    // "frames 600: median 4.2 ms, worst 11.8 ms; draw calls median 87, worst 93" ("frames 0" when empty).
    std::string Line() const;

private:
    std::vector<double> _seconds;
    std::vector<int> _drawCalls;
};

} // namespace Engine
