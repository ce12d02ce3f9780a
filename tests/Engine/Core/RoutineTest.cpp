#include <gtest/gtest.h>

#include "Engine/Core/Time.h"
#include "Harness/TestScene.h"

using namespace Engine;

namespace {
struct Runner : Component {
    std::vector<std::string> log;
    bool flag = false;
    Routine Waits(float seconds) {
        log.push_back("start");
        co_await WaitSeconds{seconds};
        log.push_back("after " + std::to_string(Time::Now()).substr(0, 4));
    }
    Routine Frames() {
        for (int i = 0; i < 3; ++i) {
            log.push_back("frame" + std::to_string(Time::FrameCount()));
            co_await WaitFrame{};
        }
    }
    Routine UntilFlag() {
        co_await WaitUntil{[this] { return flag; }};
        log.push_back("flag");
    }
    Routine Throws() {
        co_await WaitFrame{};
        throw std::runtime_error("routine failed");
    }
};
} // namespace

TEST(Routines, WaitSecondsRunsOnScaledTime) {
    Testing::TestScene scene;
    auto& r = scene.CreateObject("R").AddComponent<Runner>();
    Time::SetTimeScale(0.2f);
    RoutineHandle h = r.StartRoutine(r.Waits(0.5f));
    EXPECT_EQ(r.log, (std::vector<std::string>{"start"})) << "runs at once until its first wait";
    scene.Run(2.4f); // 0.48 s of game time
    EXPECT_EQ(r.log.size(), 1u);
    EXPECT_TRUE(h.Running());
    scene.Run(0.2f);
    ASSERT_EQ(r.log.size(), 2u);
    EXPECT_FALSE(h.Running());
}

TEST(Routines, WaitFrameAndWaitUntil) {
    Testing::TestScene scene;
    auto& r = scene.CreateObject("R").AddComponent<Runner>();
    r.StartRoutine(r.Frames());
    scene.Step();
    scene.Step();
    EXPECT_EQ(r.log, (std::vector<std::string>{"frame0", "frame1", "frame2"}));
    r.log.clear();
    r.StartRoutine(r.UntilFlag());
    scene.Step();
    EXPECT_TRUE(r.log.empty());
    r.flag = true;
    scene.Step();
    EXPECT_EQ(r.log, (std::vector<std::string>{"flag"}));
}

TEST(Routines, StoppedByHandleDeactivationOrDestruction) {
    Testing::TestScene scene;
    auto& r = scene.CreateObject("R").AddComponent<Runner>();
    RoutineHandle byHandle = r.StartRoutine(r.Waits(0.1f));
    r.StopRoutine(byHandle);
    RoutineHandle byDeactivation = r.StartRoutine(r.Waits(0.1f));
    scene.Step();
    r.GetSceneObject().SetActive(false);
    EXPECT_FALSE(byDeactivation.Running());
    r.GetSceneObject().SetActive(true);
    scene.Run(0.5f);
    EXPECT_EQ(r.log, (std::vector<std::string>{"start", "start"})) << "neither routine resumed";
    RoutineHandle byDestroy = r.StartRoutine(r.Waits(0.1f));
    scene.Destroy(r.GetSceneObject());
    scene.Run(0.5f);
    EXPECT_FALSE(byDestroy.Running());
}

TEST(Routines, ExceptionEndsOnlyThatRoutine) {
    Testing::TestScene scene;
    auto& r = scene.CreateObject("R").AddComponent<Runner>();
    RoutineHandle bad = r.StartRoutine(r.Throws());
    RoutineHandle good = r.StartRoutine(r.Frames());
    scene.Run(0.1f);
    EXPECT_FALSE(bad.Running());
    EXPECT_EQ(r.log.size(), 3u);
    EXPECT_TRUE(scene.Logged(LogLevel::Error, "routine failed"));
}

TEST(Routines, InactiveOwnerCannotStartOne) {
    Testing::TestScene scene;
    auto& r = scene.CreateObject("R").AddComponent<Runner>();
    r.GetSceneObject().SetActive(false);
    EXPECT_FALSE(r.StartRoutine(r.Waits(1)).Running());
    EXPECT_TRUE(r.log.empty());
    EXPECT_TRUE(scene.Logged(LogLevel::Error, "inactive"));
}
