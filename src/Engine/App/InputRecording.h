// The pointer input of a run, frame by frame, with the random seed it ran on: what --record writes and
// --replay plays back, so a run at the fixed frame step can be repeated exactly.
//
// The file is text, one line a frame, written as the run goes:
//   tarnfield-input 1 seed 3141592653 fps 60      magic word, format version, seed, frames per second
//   0 540 700                                     pressed (1) or lifted (0), then x and y in screen pixels
//   1 540 700                                     (bottom-left origin, y up, as Pointer::Feed takes them)
//   end 2                                         the frame count: a file cut short has none, or a wrong one
//
// A file is read a line at a time with a bound on a line and on the whole, so that a device or a file of
// junk (`--replay /dev/zero`) is refused instead of filling the memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Math/Types.h"

namespace Engine {

class InputRecording {
public:
    static constexpr std::string_view Magic = "tarnfield-input";
    static constexpr int Version = 1;
    // The longest line a recording holds is a frame of two nine-digit floats with exponents, 34 bytes (the
    // header at most 43; a bot's climb over all twelve levels writes none over 31): a longer line is not
    // one of ours.
    static constexpr size_t MaximumLineBytes = 256;
    // That climb, 71,413 frames (20 minutes at 60 frames per second), records 1.45 MB, 20 bytes a frame.
    // This bound holds some 15 hours of such play, about 40 MB of frames in memory.
    static constexpr size_t MaximumFileBytes = size_t{64} << 20;

    struct Frame {
        bool pressed = false;
        Vector2 position{0.0f};
        bool operator==(const Frame&) const = default;
    };

    uint32_t seed = 0;
    int framesPerSecond = 60;
    std::vector<Frame> frames;

    // The whole file's text.
    std::string Text() const;
    static std::string HeaderLine(uint32_t seed, int framesPerSecond);
    // Positions are written in their shortest form that reads back to the same float.
    static std::string FrameLine(const Frame& frame);
    static std::string EndLine(size_t frameCount);

    // Refuses (nothing, with `error` naming the line and the fault) a foreign or damaged text.
    static std::optional<InputRecording> Parse(std::string_view text, std::string& error);
    // The same for a file, read a line at a time; it also refuses a line or a file past the bounds above, a
    // directory, and a file that cannot be read. The error starts with the file's name.
    static std::optional<InputRecording> Read(const std::filesystem::path& file, std::string& error);
};

} // namespace Engine
