#include "Engine/App/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fmt/format.h>

#include "Engine/App/InputRecording.h"
#include "Engine/Audio/AudioBuffer.h"
#include "Engine/Core/CharConv.h"

namespace Engine {

namespace {

// A row of a table; `accepts` is empty for a value that any text is.
CommandLineOption Row(std::string name, std::string argument, std::string help,
                      std::function<bool(std::string_view)> take, std::string accepts = {}) {
    CommandLineOption option;
    option.name = std::move(name);
    option.argument = std::move(argument);
    option.help = std::move(help);
    option.accepts = std::move(accepts);
    option.take = std::move(take);
    return option;
}

// The whole of `text` as a number from `low` to `high` (a NaN is neither).
template <typename T> bool ParseNumber(std::string_view text, T low, T high, T& out) {
    T value{};
    auto [end, ec] = FromChars(text.data(), text.data() + text.size(), value);
    // Comparing `end` with the end of the text refuses leftovers such as the "abc" of "12abc". The
    // low bound is tested as a negated >= because a NaN fails every comparison and would slip past
    // a plain value < low.
    if (ec != std::errc() || end != text.data() + text.size() || !(value >= low) || value > high)
        return false;
    out = value;
    return true;
}

// "LOW to HIGH", in the help and (after "from") in the refusal: the limits are written once, as numbers.
template <typename T> std::string Range(T low, T high) {
    return fmt::format("{} to {}", low, high);
}

template <typename T>
CommandLineOption NumberOption(std::string name, std::string argument, std::string help, std::string what,
                               T low, T high, std::function<void(T)> set) {
    return Row(
        std::move(name), std::move(argument), std::move(help) + " (" + Range(low, high) + ")",
        [low, high, set = std::move(set)](std::string_view text) {
            T value{};
            if (!ParseNumber(text, low, high, value)) return false;
            set(value);
            return true;
        },
        std::move(what) + " from " + Range(low, high));
}

// "540x960": two plain decimal numbers within the side limits.
bool ParseSize(std::string_view text, int& width, int& height) {
    // Splits at the first 'x', so "540x960x2" leaves "960x2" for the height, which ParseNumber
    // refuses.
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    // Both sides go into locals first, so a bad height does not leave a new width behind.
    int w = 0, h = 0;
    if (!ParseNumber(text.substr(0, x), CommandLine::MinimumSide, CommandLine::MaximumSide, w) ||
        !ParseNumber(text.substr(x + 1), CommandLine::MinimumSide, CommandLine::MaximumSide, h))
        return false;
    width = w;
    height = h;
    return true;
}

const CommandLineOption* Find(std::span<const CommandLineOption> table, std::string_view name) {
    for (const CommandLineOption& option : table)
        if (option.name == name || (!option.alias.empty() && option.alias == name)) return &option;
    return nullptr;
}

} // namespace

namespace Options {

CommandLineOption Flag(std::string name, std::string help, bool& into) {
    return Row(std::move(name), {}, std::move(help), [&into](std::string_view) {
        into = true;
        return true;
    });
}

CommandLineOption Text(std::string name, std::string argument, std::string help, std::string& into) {
    return Row(std::move(name), std::move(argument), std::move(help), [&into](std::string_view value) {
        into = value;
        return true;
    });
}

CommandLineOption Path(std::string name, std::string argument, std::string help,
                       std::filesystem::path& into) {
    return Row(std::move(name), std::move(argument), std::move(help), [&into](std::string_view value) {
        into = value;
        return true;
    });
}

CommandLineOption Number(std::string name, std::string argument, std::string help, std::string what,
                         double low, double high, double& into) {
    return NumberOption<double>(std::move(name), std::move(argument), std::move(help), std::move(what), low,
                                high, [&into](double value) { into = value; });
}

CommandLineOption Number(std::string name, std::string argument, std::string help, std::string what, int low,
                         int high, int& into) {
    return NumberOption<int>(std::move(name), std::move(argument), std::move(help), std::move(what), low,
                             high, [&into](int value) { into = value; });
}

CommandLineOption Number(std::string name, std::string argument, std::string help, std::string what,
                         uint32_t low, uint32_t high, std::optional<uint32_t>& into) {
    return NumberOption<uint32_t>(std::move(name), std::move(argument), std::move(help), std::move(what), low,
                                  high, [&into](uint32_t value) { into = value; });
}

bool Parse(std::span<const CommandLineOption> table, int argc, const char* const* argv, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // "--name value" or "--name=value".
        std::optional<std::string_view> joined;
        if (size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            joined = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        const CommandLineOption* option = Find(table, arg);
        if (!option) {
            error = "unknown option \"" + std::string(arg) + "\"";
            return false;
        }
        if (option->argument.empty()) {
            if (joined) {
                error = option->name + " takes no value";
                return false;
            }
            option->take({});
            continue;
        }
        const char* value = joined ? joined->data() : i + 1 < argc ? argv[++i] : nullptr;
        if (!value || !*value) {
            error = option->name + " needs a value";
            return false;
        }
        if (!option->take(value)) {
            error = option->name + " needs " + option->accepts + ", not \"" + value + "\"";
            return false;
        }
    }
    return true;
}

std::string Usage(std::string_view program, std::span<const CommandLineOption> table) {
    // The synopsis, wrapped under the program's name.
    constexpr size_t Width = 100;
    const std::string lead = "usage: " + std::string(program);
    std::string text = lead, line = lead;
    for (const CommandLineOption& option : table) {
        const std::string word =
            " [" + option.name + (option.argument.empty() ? "" : " " + option.argument) + "]";
        if (line.size() + word.size() > Width) {
            text += "\n" + std::string(lead.size(), ' ');
            line = std::string(lead.size(), ' ');
        }
        text += word;
        line += word;
    }
    text += "\n";
    // One entry an option, the helps in a column, wrapped within the width.
    size_t column = 0;
    for (const CommandLineOption& option : table)
        column = std::max(column, option.name.size() + 1 + option.argument.size());
    const size_t indent = 2 + column + 2;
    for (const CommandLineOption& option : table) {
        std::string spelt = option.name + (option.argument.empty() ? "" : " " + option.argument);
        if (!option.alias.empty()) spelt += ", " + option.alias;
        std::string entry = "  " + spelt;
        entry.resize(std::max(indent, entry.size() + 1), ' ');
        size_t lineStart = 0, at = 0;
        bool first = true;
        while (at < option.help.size()) {
            size_t end = option.help.find(' ', at);
            if (end == std::string::npos) end = option.help.size();
            const std::string_view word(option.help.data() + at, end - at);
            if (!first && entry.size() - lineStart + 1 + word.size() > Width) {
                entry += "\n";
                lineStart = entry.size();
                entry.append(indent, ' ');
            } else if (!first) {
                entry += ' ';
            }
            entry += word;
            first = false;
            at = end + 1;
        }
        text += entry + "\n";
    }
    return text;
}

} // namespace Options

std::vector<CommandLineOption> CommandLine::Table(CommandLine& line) {
    using namespace Options;
    const CommandLine defaults;
    CommandLineOption size = Row(
        "--size", "WxH",
        "open the window W by H (" + Range(MinimumSide, MaximumSide) + " each; default " +
            std::to_string(defaults.width) + "x" + std::to_string(defaults.height) + ")",
        [&line](std::string_view value) { return ParseSize(value, line.width, line.height); },
        "WIDTHxHEIGHT, each from " + Range(MinimumSide, MaximumSide));
    CommandLineOption help = Flag("--help", "print this text and exit", line.help);
    help.alias = "-h";
    return {
        help,
        Flag("--headless", "run without a window, as fast as possible, at 60 frames per second",
             line.headless),
        Number("--seconds", "N", "stop after N seconds of game time", "a number of seconds", 0.0,
               MaximumSeconds, line.seconds),
        Path("--data-dir", "DIR", "keep preferences and the analytics log in DIR", line.dataDir),
        Path("--content", "DIR", "read the scene and templates from DIR", line.contentDir),
        size,
        Flag("--fullscreen", "fill the screen instead", line.fullscreen),
        Path("--screenshot", "FILE.png",
             "write the last frame to the PNG file FILE.png at exit (with --seconds)", line.screenshot),
        Flag("--stats", "print frame times and draw calls at exit", line.stats),
        Text("--track", "NAME", "print the world position of the object NAME at exit", line.track),
        Flag("--debug-text", "show the debug texts the game posts over the game", line.debugText),
        Number("--seed", "N", "seed the random numbers with N", "a whole number", uint32_t{0}, UINT32_MAX,
               line.seed),
        Path("--record", "FILE",
             "write the pointer input of every frame and the seed to FILE (a new file or a recording)",
             line.record),
        Path("--replay", "FILE",
             "play a recording back headless, with its seed, for as many frames as it holds (at most " +
                 std::to_string(InputRecording::MaximumFileBytes >> 20) + " MiB, lines of at most " +
                 std::to_string(InputRecording::MaximumLineBytes) + " bytes)",
             line.replay),
        Path("--audio-out", "FILE.wav",
             "write the mixed sound to FILE.wav (16-bit stereo, " + std::to_string(Audio::SampleRate) +
                 " Hz), beside the device or, headless, instead of it",
             line.audioOut),
        Flag("--watch",
             "watch the content folder and bring each edited file into the running game between frames (a "
             "refused one is shown over the game)",
             line.watch),
    };
}

std::optional<CommandLine> CommandLine::Parse(int argc, const char* const* argv, std::string& error,
                                              std::span<const CommandLineOption> more) {
    CommandLine line;
    std::vector<CommandLineOption> table = Table(line);
    table.insert(table.end(), more.begin(), more.end());
    if (!Options::Parse(table, argc, argv, error)) return std::nullopt;
    // A replay repeats its recording exactly: its own seed, its own length, the fixed step of a headless run.
    if (!line.replay.empty()) {
        if (line.seed || line.seconds > 0 || !line.screenshot.empty() || line.watch) {
            error = line.seed          ? "--replay runs on the recording's seed; drop --seed"
                    : line.seconds > 0 ? "--replay runs as long as the recording; drop --seconds"
                    : line.watch ? "--replay repeats the recorded run on unchanging content; drop --watch"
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
    return line;
}

std::string CommandLine::Usage(std::string_view program, std::span<const CommandLineOption> more) {
    CommandLine unused;
    std::vector<CommandLineOption> table = Table(unused);
    table.insert(table.end(), more.begin(), more.end());
    return Options::Usage(program, table);
}

} // namespace Engine
