#include <gtest/gtest.h>

#include "Engine/App/CommandLine.h"

using Engine::CommandLine;

namespace {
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
    auto bot = Parse({"--headless", "--autoplay", "--levels", "3"}, error);
    ASSERT_TRUE(bot) << error;
    EXPECT_TRUE(bot->autoplay);
    EXPECT_EQ(bot->levels, 3);
    EXPECT_FALSE(bot->novice);
    EXPECT_FALSE(b->autoplay);
    auto novice = Parse({"--headless", "--novice", "--autoplay", "--levels", "2"}, error);
    ASSERT_TRUE(novice) << error;
    EXPECT_TRUE(novice->novice && novice->autoplay);
    EXPECT_TRUE(Parse({"--headless", "--autoplay", "--seconds", "5"}, error)) << error;
    EXPECT_TRUE(Parse({"--autoplay"}, error)) << "in a window it plays until the window closes: " << error;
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
        {{"--replay", "r.txt", "--autoplay"}, "--replay plays the recording's input"},
        {{"--autoplay=1"}, "--autoplay takes no value"},
        {{"--headless", "--autoplay"}, "--autoplay --headless needs --seconds N or --levels K"},
        {{"--autoplay", "--levels", "0"}, "--levels needs a number of levels from 1 to 1000000"},
        {{"--autoplay", "--levels", "1000001"}, "--levels needs a number"},
        {{"--autoplay", "--levels", "2x"}, "--levels needs a number"},
        {{"--autoplay", "--levels"}, "--levels needs a value"},
        {{"--levels", "2"}, "--levels counts the levels the bot wins; it needs --autoplay"},
        {{"--novice", "--seconds", "5"}, "--novice says how the bot plays; it needs --autoplay"},
        {{"--autoplay", "--novice=1"}, "--novice takes no value"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c.args, error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}
