// The pointer input of a run, frame by frame, with the random seed it ran on: what --record writes and
// --replay plays back, so a run at the fixed frame step can be repeated exactly.
//
// The file is text, one line a frame, written as the run goes:
//   tarnfield-input 1 seed 3141592653 fps 60      magic word, format version, seed, frames per second
//   0 540 700                                     pressed (1) or lifted (0), then x and y in screen pixels
//   1 540 700                                     (bottom-left origin, y up, as Pointer::Feed takes them)
//   end 2                                         the frame count: a file cut short has none, or a wrong one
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
    static std::optional<InputRecording> Read(const std::filesystem::path& file, std::string& error);
};

} // namespace Engine
