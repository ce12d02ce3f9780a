// The options the game's executable understands. Each is written once, in a table: its spelling, the name
// of its value, what a value must be (with its limits) and its help. Parsing, the usage text and the
// refusal of a malformed value are all made from that table. The engine's options are here; the game adds
// its own (its bot's) in a table of its own beside its executable, read in the same pass.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// One option of the command line.
struct CommandLineOption {
    std::string name;     // "--seconds"
    std::string alias;    // another spelling ("-h"); empty: none
    std::string argument; // the value's name in the usage ("N"); empty: a flag, which takes no value
    std::string help;     // the usage's line, what it is for and its limits
    // What a value must be, limits included: a refusal reads "NAME needs ACCEPTS, not "VALUE"".
    std::string accepts;
    // Takes a value in (a flag: the empty one); false when it is not one `accepts` allows.
    std::function<bool(std::string_view value)> take;
};

// The rows of option tables, each taking its value into the variable it is bound to.
namespace Options {
CommandLineOption Flag(std::string name, std::string help, bool& into);
CommandLineOption Text(std::string name, std::string argument, std::string help, std::string& into);
CommandLineOption Path(std::string name, std::string argument, std::string help, std::filesystem::path& into);
// A plain decimal number from `low` to `high`; `what` names it in the refusal ("a number of seconds").
CommandLineOption Number(std::string name, std::string argument, std::string help, std::string what,
                         double low, double high, double& into);
CommandLineOption Number(std::string name, std::string argument, std::string help, std::string what, int low,
                         int high, int& into);
CommandLineOption Number(std::string name, std::string argument, std::string help, std::string what,
                         uint32_t low, uint32_t high, std::optional<uint32_t>& into);

// Reads argv (from argv[1]) against `table`: "--name value" or "--name=value" for an option with a value,
// "--name" alone for a flag. False with `error` on an unknown option, a missing or malformed value, or a
// value given to a flag.
bool Parse(std::span<const CommandLineOption> table, int argc, const char* const* argv, std::string& error);
// "usage: PROGRAM [--a] [--b N] ...", then one line an option with its help.
std::string Usage(std::string_view program, std::span<const CommandLineOption> table);
} // namespace Options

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
    std::filesystem::path audioOut;   // write the mixed sound to this WAV file; empty: none
    bool watch = false;               // bring content files edited while the game runs into it

    // The engine's options, taking their values into `line`.
    static std::vector<CommandLineOption> Table(CommandLine& line);

    // Parses argv against the engine's options and `more` (the game's own, bound to where it keeps them),
    // then checks how the engine's options go together. On a malformed command line returns nothing and
    // sets `error`; the game checks its own options against the result.
    static std::optional<CommandLine> Parse(int argc, const char* const* argv, std::string& error,
                                            std::span<const CommandLineOption> more = {});
    // The usage text of the engine's options followed by `more`.
    static std::string Usage(std::string_view program, std::span<const CommandLineOption> more = {});
};

} // namespace Engine
