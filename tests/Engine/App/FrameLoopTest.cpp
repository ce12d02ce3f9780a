#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <vector>

#include "Engine/App/FrameLoop.h"
#include "Engine/App/StopSignal.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Pointer.h"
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
