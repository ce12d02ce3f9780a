#include "Engine/App/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "Engine/Core/CharConv.h"

namespace Engine {

namespace {
// The whole of `text` as a number from `low` to `high` (a NaN is neither).
template <typename T> bool ParseNumber(std::string_view text, T low, T high, T& out) {
    T value{};
    auto [end, ec] = FromChars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !(value >= low) || value > high)
        return false;
    out = value;
    return true;
}

// "540x960": two plain decimal numbers within the side limits.
bool ParseSize(std::string_view text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    int w = 0, h = 0;
    if (!ParseNumber(text.substr(0, x), CommandLine::MinimumSide, CommandLine::MaximumSide, w) ||
        !ParseNumber(text.substr(x + 1), CommandLine::MinimumSide, CommandLine::MaximumSide, h))
        return false;
    width = w;
    height = h;
    return true;
}

} // namespace

const char* CommandLine::Usage() {
    return "usage: tarnfield [--headless] [--seconds N] [--data-dir DIR] [--content DIR]\n"
           "                 [--size WxH] [--fullscreen] [--screenshot FILE.png] [--stats] [--track NAME]\n"
           "                 [--debug-text] [--seed N] [--record FILE] [--replay FILE]\n"
           "                 [--autoplay [--novice]] [--levels K]\n"
           "  --headless      run without a window, as fast as possible, at 60 frames per second\n"
           "  --seconds N     stop after N seconds of game time (at most 1000000000)\n"
           "  --data-dir DIR  keep preferences and the analytics log in DIR\n"
           "  --content DIR   read the scene and templates from DIR\n"
           "  --size WxH      open the window W by H (64 to 16384 each; default 540x960)\n"
           "  --fullscreen    fill the screen instead\n"
           "  --screenshot F  write the last frame to the PNG file F at exit\n"
           "  --stats         print frame times and draw calls at exit\n"
           "  --track NAME    print the world position of the object NAME at exit\n"
           "  --debug-text    show the debug texts the game posts over the game\n"
           "  --seed N        seed the random numbers with N (0 to 4294967295)\n"
           "  --record FILE   write the pointer input of every frame and the seed to FILE\n"
           "  --replay FILE   play a recording back headless, with its seed, for as many frames as it "
           "holds\n"
           "  --autoplay      let a bot play through the pointer (headless: needs --seconds or --levels)\n"
           "  --novice        with --autoplay, play as a new player: never buy, never open the wheel\n"
           "  --levels K      with --autoplay, stop once the bot has won K levels (1 to 1000000)\n";
}

std::optional<CommandLine> CommandLine::Parse(int argc, const char* const* argv, std::string& error) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // "--name value" or "--name=value".
        std::string_view joined;
        bool hasJoined = false;
        if (size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            joined = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasJoined = true;
        }
        auto value = [&](std::string_view name) -> const char* {
            const char* v = hasJoined ? joined.data() : (i + 1 < argc ? argv[++i] : nullptr);
            if (!v || !*v) {
                error = std::string(name) + " needs a value";
                return nullptr;
            }
            return v;
        };
        const bool flag = arg == "--headless" || arg == "--help" || arg == "-h" || arg == "--fullscreen" ||
                          arg == "--stats" || arg == "--debug-text" || arg == "--autoplay" ||
                          arg == "--novice";
        if (flag && hasJoined) {
            error = std::string(arg) + " takes no value";
            return std::nullopt;
        }
        if (arg == "--headless") {
            line.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--seconds") {
            const char* v = value(arg);
            if (!v) return std::nullopt;
            if (!ParseNumber(v, 0.0, MaximumSeconds, line.seconds)) {
                error = "--seconds needs a number of seconds from 0 to 1000000000, not \"" + std::string(v) +
                        "\"";
                return std::nullopt;
            }
        } else if (arg == "--data-dir") {
            const char* v = value(arg);
            if (!v) return std::nullopt;
            line.dataDir = v;
        } else if (arg == "--fullscreen") {
            line.fullscreen = true;
        } else if (arg == "--stats") {
            line.stats = true;
        } else if (arg == "--debug-text") {
            line.debugText = true;
        } else if (arg == "--autoplay") {
            line.autoplay = true;
        } else if (arg == "--novice") {
            line.novice = true;
        } else if (arg == "--levels") {
            const char* v = value(arg);
            if (!v) return std::nullopt;
            if (!ParseNumber(v, 1, MaximumLevels, line.levels)) {
                error = "--levels needs a number of levels from 1 to 1000000, not \"" + std::string(v) + "\"";
                return std::nullopt;
            }
        } else if (arg == "--size") {
            const char* v = value(arg);
            if (!v) return std::nullopt;
            if (!ParseSize(v, line.width, line.height)) {
                error = "--size needs WIDTHxHEIGHT, each from 64 to 16384, not \"" + std::string(v) + "\"";
                return std::nullopt;
            }
        } else if (arg == "--screenshot") {
            const char* v = value(arg);
            if (!v) return std::nullopt;
            line.screenshot = v;
        } else if (arg == "--track") {
            const char* v = value(arg);
            if (!v) return std::nullopt;
            line.track = v;
        } else if (arg == "--seed") {
            const char* v = value(arg);
            if (!v) return std::nullopt;
            uint32_t seed = 0;
            if (!ParseNumber(v, 0u, UINT32_MAX, seed)) {
                error = "--seed needs a whole number from 0 to 4294967295, not \"" + std::string(v) + "\"";
                return std::nullopt;
            }
            line.seed = seed;
        } else if (arg == "--record") {
            const char* v = value(arg);
            if (!v) return std::nullopt;
            line.record = v;
        } else if (arg == "--replay") {
            const char* v = value(arg);
            if (!v) return std::nullopt;
            line.replay = v;
        } else if (arg == "--content") {
            const char* v = value(arg);
            if (!v) return std::nullopt;
            line.contentDir = v;
        } else {
            error = "unknown option \"" + std::string(arg) + "\"";
            return std::nullopt;
        }
    }
    // A replay repeats its recording exactly: its own seed, its own length, the fixed step of a headless run.
    if (!line.replay.empty()) {
        if (line.seed || line.seconds > 0 || !line.screenshot.empty() || line.autoplay) {
            error = line.seed          ? "--replay runs on the recording's seed; drop --seed"
                    : line.seconds > 0 ? "--replay runs as long as the recording; drop --seconds"
                    : line.autoplay    ? "--replay plays the recording's input; drop --autoplay"
                                       : "--replay runs headless; drop --screenshot";
            return std::nullopt;
        }
        line.headless = true;
    }
    // A screenshot is the last frame of a timed run in a window; anything else would end with none.
    if (!line.screenshot.empty() && (line.headless || !(line.seconds > 0))) {
        error = line.headless ? "--screenshot needs a window, not --headless"
                              : "--screenshot needs --seconds N, the game time after which to take it";
        return std::nullopt;
    }
    if (line.novice && !line.autoplay) {
        error = "--novice says how the bot plays; it needs --autoplay";
        return std::nullopt;
    }
    if (line.levels > 0 && !line.autoplay) {
        error = "--levels counts the levels the bot wins; it needs --autoplay";
        return std::nullopt;
    }
    // A headless bot with neither bound would play for ever.
    if (line.autoplay && line.headless && !(line.seconds > 0) && line.levels == 0) {
        error = "--autoplay --headless needs --seconds N or --levels K";
        return std::nullopt;
    }
    return line;
}

} // namespace Engine
