#include <gtest/gtest.h>

#include <sstream>

#include "Engine/App/CommandLine.h"

using Engine::CommandLine;

namespace {
// Takes the vector by value, so the insert below changes a copy and a table row keeps its own
// arguments. Unlike the argv of main, the array has no null after its last pointer; the count is
// the only end mark the parser gets.
std::optional<CommandLine> Parse(std::vector<const char*> args, std::string& error) {
    args.insert(args.begin(), "tarnfield");
    return CommandLine::Parse(static_cast<int>(args.size()), args.data(), error);
}
} // namespace

TEST(CommandLineParse, AcceptsSeparateAndJoinedValues) {
    std::string error;
    auto a = Parse({"--headless", "--seconds", "2.5", "--data-dir", "/tmp/one", "--content", "c"}, error);
    ASSERT_TRUE(a) << error;
    EXPECT_TRUE(a->headless);
    EXPECT_DOUBLE_EQ(a->seconds, 2.5);
    EXPECT_EQ(a->dataDir, "/tmp/one");
    EXPECT_EQ(a->contentDir, "c");
    auto b = Parse({"--data-dir=/tmp/two", "--seconds=3"}, error);
    ASSERT_TRUE(b) << error;
    EXPECT_EQ(b->dataDir, "/tmp/two");
    EXPECT_DOUBLE_EQ(b->seconds, 3);
    EXPECT_FALSE(b->headless);
    auto window = Parse({"--size", "720x1280", "--fullscreen", "--screenshot=shot.png", "--seconds", "2",
                         "--stats", "--track", "Player", "--debug-text"},
                        error);
    ASSERT_TRUE(window) << error;
    EXPECT_EQ(std::make_pair(window->width, window->height), std::make_pair(720, 1280));
    EXPECT_TRUE(window->fullscreen);
    EXPECT_EQ(window->screenshot, "shot.png");
    EXPECT_TRUE(window->stats);
    EXPECT_EQ(window->track, "Player");
    EXPECT_TRUE(window->debugText);
    EXPECT_EQ(std::make_pair(b->width, b->height), std::make_pair(540, 960));
    EXPECT_FALSE(b->fullscreen || b->stats || b->debugText);
    for (const char* edge : {"64x16384", "16384x64"})
        EXPECT_TRUE(Parse({"--size", edge}, error)) << edge << ": " << error;
    EXPECT_FALSE(b->seed);
    auto replay = Parse({"--replay", "in.txt", "--record=out.txt"}, error);
    ASSERT_TRUE(replay) << error;
    EXPECT_TRUE(replay->headless) << "a replay runs at the fixed step of a headless run";
    EXPECT_EQ(replay->replay, "in.txt");
    EXPECT_EQ(replay->record, "out.txt");
    auto seeded = Parse({"--seed", "4294967295"}, error);
    ASSERT_TRUE(seeded) << error;
    EXPECT_EQ(seeded->seed, 4294967295u);
    auto longest = Parse({"--seconds", "1e9"}, error);
    ASSERT_TRUE(longest) << error;
    EXPECT_DOUBLE_EQ(longest->seconds, CommandLine::MaximumSeconds);
}

TEST(CommandLineParse, RefusesMalformedLines) {
    struct Case {
        std::vector<const char*> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--data-dir="}, "--data-dir needs a value"},
        {{"--seconds", "abc"}, "--seconds needs a number"},
        {{"--seconds", "-1"}, "--seconds needs a number"},
        {{"--seconds", "inf"}, "--seconds needs a number"},
        {{"--seconds", "nan"}, "--seconds needs a number"},
        {{"--seconds", "1.6e17"}, "--seconds needs a number of seconds from 0 to 1000000000"},
        {{"--seconds=1000000001"}, "--seconds needs a number"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--fast"}, "unknown option \"--fast\""},
        {{"--size", "540"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "540x"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "x960"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "63x960"}, "--size needs WIDTHxHEIGHT, each from 64 to 16384"},
        {{"--size", "540x16385"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "-540x960"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "540x+960"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "540x960x2"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "99999999999x960"}, "--size needs WIDTHxHEIGHT"},
        {{"--size"}, "--size needs a value"},
        {{"--screenshot="}, "--screenshot needs a value"},
        {{"--screenshot", "a.png"}, "--screenshot needs --seconds N"},
        {{"--screenshot", "a.png", "--seconds", "0"}, "--screenshot needs --seconds N"},
        {{"--screenshot", "a.png", "--seconds", "2", "--headless"}, "--screenshot needs a window"},
        {{"--track"}, "--track needs a value"},
        {{"--fullscreen=1"}, "--fullscreen takes no value"},
        {{"--stats=yes"}, "--stats takes no value"},
        {{"--debug-text=on"}, "--debug-text takes no value"},
        {{"--seed", "-1"}, "--seed needs a whole number from 0 to 4294967295"},
        {{"--seed", "4294967296"}, "--seed needs a whole number"},
        {{"--seed", "12x"}, "--seed needs a whole number"},
        {{"--seed"}, "--seed needs a value"},
        {{"--record="}, "--record needs a value"},
        {{"--replay"}, "--replay needs a value"},
        {{"--replay", "r.txt", "--seed", "3"}, "--replay runs on the recording's seed"},
        {{"--replay", "r.txt", "--seconds", "3"}, "--replay runs as long as the recording"},
        {{"--replay", "r.txt", "--screenshot", "a.png", "--seconds", "0"}, "--replay runs headless"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c.args, error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// An executable's own options (here a stand-in for a game's) are read in the same pass as the engine's,
// and their usage lines and refusals come from their rows, limits included.
TEST(CommandLineParse, ReadsTheOptionsOfTheExecutableBesideTheEngines) {
    struct Own {
        bool fast = false;
        int laps = 0;
        std::string pilot;
    } own;
    const std::vector<Engine::CommandLineOption> table = {
        Engine::Options::Flag("--fast", "go fast", own.fast),
        Engine::Options::Number("--laps", "K", "drive K laps", "a number of laps", 1, 99, own.laps),
        Engine::Options::Text("--pilot", "NAME", "who drives", own.pilot),
    };
    std::string error;
    std::vector<const char*> args = {"tarnfield", "--headless", "--laps=12", "--fast", "--pilot", "Ada"};
    auto line = CommandLine::Parse(static_cast<int>(args.size()), args.data(), error, table);
    ASSERT_TRUE(line) << error;
    EXPECT_TRUE(line->headless);
    EXPECT_TRUE(own.fast);
    EXPECT_EQ(own.laps, 12);
    EXPECT_EQ(own.pilot, "Ada");

    struct Case {
        std::vector<const char*> args;
        const char* message;
    };
    const Case cases[] = {
        {{"tarnfield", "--laps", "100"}, "--laps needs a number of laps from 1 to 99, not \"100\""},
        {{"tarnfield", "--laps", "0"}, "--laps needs a number of laps from 1 to 99, not \"0\""},
        {{"tarnfield", "--laps"}, "--laps needs a value"},
        {{"tarnfield", "--fast=yes"}, "--fast takes no value"},
        {{"tarnfield", "--slow"}, "unknown option \"--slow\""},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(CommandLine::Parse(static_cast<int>(c.args.size()), c.args.data(), error, table))
            << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    EXPECT_FALSE(Parse({"--fast"}, error)) << "the engine alone does not know it";

    const std::string usage = CommandLine::Usage("tarnfield", table);
    EXPECT_TRUE(usage.starts_with("usage: tarnfield [--help] [--headless] [--seconds N]")) << usage;
    // The game's options follow the engine's, in their order, wherever the synopsis wraps.
    std::string synopsis;
    for (char c : usage.substr(0, usage.find("\n  --"))) {
        const bool space = c == ' ' || c == '\n';
        if (!space || (!synopsis.empty() && synopsis.back() != ' ')) synopsis += space ? ' ' : c;
    }
    EXPECT_NE(synopsis.find("[--fast] [--laps K] [--pilot NAME]"), std::string::npos) << usage;
    EXPECT_NE(usage.find("  --laps K               drive K laps (1 to 99)\n"), std::string::npos) << usage;
}

// The usage names every engine option with the limits its parse holds to, and fits a 100-column
// terminal.
TEST(CommandLineUsage, ShowsEachOptionWithTheLimitsItsParseHoldsTo) {
    const std::string usage = CommandLine::Usage("tarnfield");
    for (const char* line :
         {"  --help, -h ", "  --seconds N            stop after N seconds of game time (0 to 1000000000)",
          "  --size WxH             open the window W by H (64 to 16384 each; default 540x960)",
          "  --seed N               seed the random numbers with N (0 to 4294967295)",
          "(at most 64 MiB, lines of at most 256 bytes)",
          "  --audio-out FILE.wav   write the mixed sound to FILE.wav (16-bit stereo, 48000 Hz)"})
        EXPECT_NE(usage.find(line), std::string::npos) << line << "\n" << usage;
    std::string error;
    EXPECT_TRUE(Parse({"--seconds", "1000000000", "--size", "16384x64", "--seed", "4294967295"}, error))
        << error;
    std::istringstream lines(usage);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 100u) << line;
}
