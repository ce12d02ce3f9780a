// The options the game's executable understands.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace Engine {

struct CommandLine {
    bool headless = false;
    bool help = false;
    double seconds = 0; // game time to run; 0 runs until the window closes
    // Over 31 years of game time; far beyond it the frame count no longer fits in a long.
    static constexpr double MaximumSeconds = 1e9;
    std::filesystem::path dataDir;    // empty: the default data folder
    std::filesystem::path contentDir; // empty: the default content folder

    // The window: its size in screen coordinates, and full screen instead.
    int width = 540;
    int height = 960;
    static constexpr int MinimumSide = 64;
    static constexpr int MaximumSide = 16384;
    bool fullscreen = false;
    std::filesystem::path screenshot; // a PNG of the last frame, written at exit; empty: none
    bool stats = false;               // print the frame-time and draw-call line at exit
    std::string track;                // print this object's world position at exit; empty: none
    bool debugText = false;           // draw the debug text store over the game
    std::optional<uint32_t> seed;     // the random seed; none: a fresh one each run
    std::filesystem::path record;     // write the pointer input of every frame and the seed here
    std::filesystem::path replay;     // play this recording back headless (its seed, its frames)
    bool autoplay = false;            // a bot plays through the pointer
    bool novice = false;              // with autoplay: the bot plays as a new player (no shop, no wheel)
    int levels = 0;                   // with autoplay: stop once this many levels are won; 0: no such end
    static constexpr int MaximumLevels = 1000000;

    // Parses argv; on a malformed command line returns nothing and sets `error`.
    static std::optional<CommandLine> Parse(int argc, const char* const* argv, std::string& error);
    static const char* Usage();
};

} // namespace Engine
