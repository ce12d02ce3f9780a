#include <gtest/gtest.h>

#include <stdexcept>

#include "Engine/App/FrameLoop.h"
#include "Harness/TestScene.h"

// A run too long for its frame count to fit in a long once ran no frame at all and reported success.
TEST(FrameLoopHeadless, RefusesARunWhoseFrameCountDoesNotFit) {
    Testing::TestScene scene;
    EXPECT_EQ(Engine::FrameLoop::RunHeadless(scene, 0.5), 30);
    for (double seconds : {1.6e17, 1e300, -1.0})
        EXPECT_THROW(Engine::FrameLoop::RunHeadless(scene, seconds), std::invalid_argument) << seconds;
}
