// The command-line options that are the game's own rather than the engine's: its autoplay bot's. Written
// once in the table below, from which the parse, the usage lines and the refusals of a malformed value
// come, read in the same pass as the engine's options.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Engine/App/CommandLine.h"
#include "Engine/Audio/AudioBuffer.h"
#include "Tarnfield/Check/ContentCheck.h"

namespace Tarnfield {

struct GameOptions {
    bool autoplay = false; // a bot plays through the pointer
    bool novice = false;   // with autoplay: the bot plays as a new player (no shop, no wheel)
    int levels = 0;        // with autoplay: stop once this many levels are won; 0: no such end
    static constexpr int MaximumLevels = 1000000;
    std::filesystem::path soundLog; // a line for each sound cue played; empty: none
    bool check = false;             // check the content and play every level, instead of playing the game
    std::optional<uint32_t> seeds;  // with check: the bot plays every level on seeds 1..N (default 3)
    static constexpr uint32_t DefaultSeeds = 3;
    bool describeFields = false; // print every field content may set, with its limits, and exit

    // The options, taking their values into this object (which must outlive the parse).
    std::vector<Engine::CommandLineOption> Table() {
        using namespace Engine::Options;
        return {
            Flag("--autoplay", "let a bot play through the pointer (headless: needs --seconds or --levels)",
                 autoplay),
            Flag("--novice", "with --autoplay, play as a new player: never buy, never open the wheel",
                 novice),
            Number("--levels", "K", "with --autoplay, stop once the bot has won K levels",
                   "a number of levels", 1, MaximumLevels, levels),
            Path("--sound-log", "FILE",
                 "write a line for each sound cue the game plays: the stream frame its sound starts at "
                 "(at " +
                     std::to_string(Engine::Audio::SampleRate) + " a second, as in --audio-out) and the cue",
                 soundLog),
            Flag("--check",
                 "load all the content, let the bot play every level headless, print a table; "
                 "exit 1 on any failure",
                 check),
            Number("--seeds", "N", "with --check, play every level on the seeds 1 to N, 3 by default",
                   "a number of seeds", 1u, uint32_t{Tarnfield::Check::ContentCheck::MaximumSeeds}, seeds),
            Flag("--describe-fields", "print every field content may set, with its limits, and exit",
                 describeFields),
        };
    }

    int SeedCount() const { return static_cast<int>(seeds.value_or(DefaultSeeds)); }

    // How they go with the engine's options; false with `error` saying what is wrong.
    bool Check(const Engine::CommandLine& line, std::string& error) const {
        if (!line.replay.empty() && autoplay)
            error = "--replay plays the recording's input; drop --autoplay";
        else if (novice && !autoplay)
            error = "--novice says how the bot plays; it needs --autoplay";
        else if (check && (autoplay || !line.replay.empty() || !line.record.empty()))
            error = "--check plays with a bot of its own; drop --autoplay, --replay and --record";
        else if (seeds && !check)
            error = "--seeds says how often --check plays each level; it needs --check";
        else if (levels > 0 && !autoplay)
            error = "--levels counts the levels the bot wins; it needs --autoplay";
        // A headless bot with neither bound would play for ever.
        else if (autoplay && line.headless && !(line.seconds > 0) && levels == 0)
            error = "--autoplay --headless needs --seconds N or --levels K";
        else
            return true;
        return false;
    }
};

} // namespace Tarnfield
