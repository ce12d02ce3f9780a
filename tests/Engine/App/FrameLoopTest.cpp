#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/App/FrameLoop.h"
#include "Engine/App/FrameStats.h"
#include "Engine/App/StopSignal.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Pointer.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Services/Prefs.h"
#include "Harness/TestScene.h"

// A run too long for its frame count to fit in a long once ran no frame at all and reported success.
TEST(FrameLoopHeadless, RefusesARunWhoseFrameCountDoesNotFit) {
    Testing::TestScene scene;
    EXPECT_EQ(Engine::FrameLoop::RunHeadless(scene, 0.5), 30);
    for (double seconds : {1.6e17, 1e300, -1.0})
        EXPECT_THROW(Engine::FrameLoop::RunHeadless(scene, seconds), std::invalid_argument) << seconds;
}

// The hook before each frame is where a replay feeds the pointer: the frame that follows sees the feed.
TEST(FrameLoopHeadless, FeedsEachFrameBeforeItRuns) {
    Testing::TestScene scene;
    std::vector<std::pair<long, unsigned long>> calls; // frame index, frames run so far
    std::vector<bool> downs;
    struct Probe : Engine::Component {
        std::vector<bool>* downs = nullptr;
        void OnFrame() override { downs->push_back(Engine::Pointer::Down()); }
    };
    scene.CreateObject("Probe").AddComponent<Probe>().downs = &downs;
    const unsigned long before = Engine::Time::FrameCount();
    EXPECT_EQ(Engine::FrameLoop::RunHeadless(scene, 4.0 / 30, 30,
                                             [&](long frame, float) {
                                                 calls.emplace_back(frame,
                                                                    Engine::Time::FrameCount() - before);
                                                 Engine::Pointer::Feed(frame % 2 == 1, {0, 0});
                                                 return true;
                                             }),
              4);
    EXPECT_EQ(calls, (std::vector<std::pair<long, unsigned long>>{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
    EXPECT_EQ(downs, (std::vector<bool>{false, true, false, true}));
}

// The hook before each frame sees the frame's delta before the scene advances, and ends the run early.
TEST(FrameLoopHeadless, TheHookBeforeEachFrameCanEndTheRun) {
    Testing::TestScene scene;
    std::vector<double> seenAt;
    const long frames = Engine::FrameLoop::RunHeadless(scene, 10.0, 50, [&](long, float delta) {
        EXPECT_FLOAT_EQ(delta, 0.02f);
        seenAt.push_back(scene.GetClock().unscaledTime);
        return seenAt.size() < 4;
    });
    EXPECT_EQ(frames, 3);
    ASSERT_EQ(seenAt.size(), 4u);
    EXPECT_NEAR(seenAt[0], 0.0, 1e-6) << "called before the first frame";
    EXPECT_NEAR(seenAt[3], 0.06, 1e-5);
}

// The frame figures count the frames that ran, and take the draw calls from the backend the scene draws
// with (none for the null backend).
TEST(FrameLoopHeadless, StatsHoldEachFrameRunWithItsBackendsDrawCalls) {
    struct CountingBackend : Engine::RenderBackend {
        void Render(const Engine::RenderFrame&) override {}
        const char* Name() const override { return "counting"; }
        int DrawCalls() const override { return 7; }
    };
    for (bool drawing : {false, true}) {
        SCOPED_TRACE(drawing);
        Testing::TestScene scene;
        if (drawing) scene.GetSystem<Engine::RenderSystem>().SetBackend(std::make_shared<CountingBackend>());
        Engine::FrameStats stats;
        EXPECT_EQ(Engine::FrameLoop::RunHeadless(
                      scene, 1.0, 60, [](long frame, float) { return frame < 5; }, &stats),
                  5);
        EXPECT_EQ(stats.Frames(), 5) << "the frame the hook ended is not one";
        const std::string calls = drawing ? "7" : "0";
        EXPECT_NE(stats.Line().find("draw calls median " + calls + ", worst " + calls), std::string::npos)
            << stats.Line();
    }
}

// SIGINT or SIGTERM is the user's stop: the run ends before the next frame, having committed, and the
// process lives on to exit cleanly.
TEST(FrameLoopHeadless, AStopSignalEndsTheRunBeforeTheNextFrame) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        Testing::TestScene scene;
        Engine::StopSignal::Install();
        const long frames = Engine::FrameLoop::RunHeadless(scene, 10.0, 60, [&](long frame, float) {
            if (frame == 2) {
                Engine::Prefs::SetInt("lastWords", 9);
                std::raise(signal);
            }
            return true;
        });
        EXPECT_TRUE(Engine::StopSignal::Requested());
        Engine::StopSignal::Clear();
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        EXPECT_EQ(frames, 3) << "the frame that saw the signal runs; none after it";
        EXPECT_EQ(scene.Prefs().PendingCount(), 0u);
        EXPECT_EQ(scene.Prefs().GetInt("lastWords", 0), 9);
    }
}

namespace {
// Keeps every block the scene's sound hands its sinks.
struct BlockSink : Engine::Audio::AudioSink {
    std::vector<size_t> blocks; // stereo frames in each
    std::vector<float> stream;
    void Write(std::span<const float> stereo) override {
        blocks.push_back(stereo.size() / 2);
        stream.insert(stream.end(), stereo.begin(), stereo.end());
    }
};
} // namespace

// Each frame mixes one block after the game's frame, as long as the frame was in real time, whatever the
// game's time scale; a play made in a frame is heard from the start of that frame's block.
TEST(FrameLoopHeadless, MixesOneBlockAFrameAfterTheGamesFrame) {
    for (float timeScale : {1.0f, 0.25f}) {
        Testing::TestScene scene;
        scene.GetClock().timeScale = timeScale;
        auto& audio = scene.GetSystem<Engine::Audio::AudioSystem>();
        auto sink = std::make_shared<BlockSink>();
        audio.AddSink(sink);
        Engine::Audio::Sound click;
        click.buffer = Engine::Audio::MakeBuffer(std::vector<float>(10, 0.5f));
        EXPECT_EQ(Engine::FrameLoop::RunHeadless(scene, 1.0, 60,
                                                 [&](long frame, float) {
                                                     if (frame == 30) audio.Mixer().Play(click);
                                                     return true;
                                                 }),
                  60);
        ASSERT_EQ(sink->blocks.size(), 60u) << timeScale;
        for (size_t block : sink->blocks)
            EXPECT_EQ(block, 800u) << timeScale;
        // The first sample that is not silent is the first of frame 30's block.
        size_t first = 0;
        while (first < sink->stream.size() && sink->stream[first] == 0)
            ++first;
        EXPECT_EQ(first, 30u * 800u * 2u) << timeScale;
    }
}
