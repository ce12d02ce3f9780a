#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "Engine/App/FrameLoop.h"
#include "Harness/TestScene.h"

// A run too long for its frame count to fit in a long once ran no frame at all and reported success.
TEST(FrameLoopHeadless, RefusesARunWhoseFrameCountDoesNotFit) {
    Testing::TestScene scene;
    EXPECT_EQ(Engine::FrameLoop::RunHeadless(scene, 0.5), 30);
    for (double seconds : {1.6e17, 1e300, -1.0})
        EXPECT_THROW(Engine::FrameLoop::RunHeadless(scene, seconds), std::invalid_argument) << seconds;
}

// The hook before each frame sees the frame's delta before the scene advances, and ends the run early.
TEST(FrameLoopHeadless, TheHookBeforeEachFrameCanEndTheRun) {
    Testing::TestScene scene;
    std::vector<double> seenAt;
    const long frames = Engine::FrameLoop::RunHeadless(scene, 10.0, 50, [&](float delta) {
        EXPECT_FLOAT_EQ(delta, 0.02f);
        seenAt.push_back(scene.GetClock().unscaledTime);
        return seenAt.size() < 4;
    });
    EXPECT_EQ(frames, 3);
    ASSERT_EQ(seenAt.size(), 4u);
    EXPECT_NEAR(seenAt[0], 0.0, 1e-6) << "called before the first frame";
    EXPECT_NEAR(seenAt[3], 0.06, 1e-5);
}
