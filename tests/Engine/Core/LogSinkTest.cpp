#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"

// A platform whose console keeps levels apart (the browser's) takes the echoed lines from the log: every
// level, the whole line with its context, and nothing while the echo is off.
namespace {

struct Written {
    Engine::LogLevel level;
    std::string line;
    bool operator==(const Written&) const = default;
};

class LogSinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        _previous = Engine::Log::SetSink([this](Engine::LogLevel level, const std::string& line) {
            written.push_back({level, line});
        });
    }
    void TearDown() override {
        Engine::Log::SetSink(std::move(_previous));
        Engine::Log::SetEcho(true);
    }
    std::vector<Written> written;

private:
    Engine::Log::Sink _previous;
};

class Named : public Engine::Object {};

TEST_F(LogSinkTest, TakesEveryLevelWithItsWholeLine) {
    Named context;
    context.SetName("Player");
    Engine::Log::Info("level loaded");
    Engine::Log::Warning("no radial menu", &context);
    Engine::Log::Error("cannot read scene.json");
    const std::vector<Written> expected{
        {Engine::LogLevel::Info, "[info] level loaded"},
        {Engine::LogLevel::Warning, "[warning] no radial menu (Player)"},
        {Engine::LogLevel::Error, "[error] cannot read scene.json"},
    };
    EXPECT_EQ(written, expected);
}

TEST_F(LogSinkTest, TakesNothingWhileTheEchoIsOffButTheCaptureStillSees) {
    std::vector<std::string> captured;
    auto previous =
        Engine::Log::SetCapture([&](const Engine::LogEntry& e) { captured.push_back(e.message); });
    Engine::Log::SetEcho(false);
    Engine::Log::Warning("quiet");
    Engine::Log::SetCapture(std::move(previous));
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(captured, std::vector<std::string>{"quiet"});
}

TEST_F(LogSinkTest, AnEmptySinkGivesTheLinesBackToStderr) {
    Engine::Log::Sink mine = Engine::Log::SetSink({});
    ASSERT_TRUE(mine) << "SetSink returns the sink it replaces";
    testing::internal::CaptureStderr();
    Engine::Log::Info("to stderr");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[info] to stderr\n");
    Engine::Log::SetSink(std::move(mine));
    Engine::Log::Info("to the sink");
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].line, "[info] to the sink");
}

} // namespace
