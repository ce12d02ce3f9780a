#include <gtest/gtest.h>

#include <stdexcept>

#include "Engine/App/FrameLoop.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Pointer.h"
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
                                             [&](long frame) {
                                                 calls.emplace_back(frame,
                                                                    Engine::Time::FrameCount() - before);
                                                 Engine::Pointer::Feed(frame % 2 == 1, {0, 0});
                                             }),
              4);
    EXPECT_EQ(calls, (std::vector<std::pair<long, unsigned long>>{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
    EXPECT_EQ(downs, (std::vector<bool>{false, true, false, true}));
}
