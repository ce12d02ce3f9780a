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
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c.args, error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}
