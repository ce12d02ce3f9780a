/*
 * Starts coroutines on components and checks when they resume, what ends them and when their
 * frames are destroyed. Runner's routines write to its own log, while OwnerJournal's write to the
 * shared Journal through a local whose destructor reports the end of the coroutine frame.
 * StartRoutine runs a routine up to its first wait, and Step or Run resumes it from there. The
 * handle tells whether it is still alive, even after its owner is gone.
 */
#include <gtest/gtest.h>

#include <utility>

#include "Engine/Core/Time.h"
#include "Harness/TestScene.h"
#include "Recorder.h"

using namespace Engine;

namespace {
struct Runner : Component {
    std::vector<std::string> log;
    bool flag = false;
    Routine Waits(float seconds) {
        log.push_back("start");
        co_await WaitSeconds{seconds};
        // Keeps four characters of the time, so 0.52 s, printed as "0.520000", is logged as "after
        // 0.52".
        log.push_back("after " + std::to_string(Time::Now()).substr(0, 4));
    }
    Routine Frames() {
        for (int i = 0; i < 3; ++i) {
            // Logged before the wait, so the first entry appears at the start, without any step.
            log.push_back("frame" + std::to_string(Time::FrameCount()));
            co_await WaitFrame{};
        }
    }
    Routine UntilFlag() {
        // The condition reads a member through this, so the routine must not outlast its
        // component.
        co_await WaitUntil{[this] { return flag; }};
        log.push_back("flag");
    }
    Routine Throws() {
        // The wait moves the throw out of StartRoutine and into a resume during a later frame.
        co_await WaitFrame{};
        throw std::runtime_error("routine failed");
    }
};

// Writes into its owner when the routine frame holding it is destroyed, as a lock or a scoped effect of a
// routine would; the owner notes when it is freed. The frame must go first.
struct OwnerJournal : Component {
    int framesEnded = 0;
    ~OwnerJournal() override { Testing::Journal().push_back("owner freed"); }

    struct Local {
        OwnerJournal* owner;
        ~Local() {
            ++owner->framesEnded;
            Testing::Journal().push_back("frame ended");
        }
    };
    Routine Waits() {
        // Lives in the coroutine frame, so its destructor runs both when the routine finishes and
        // when a waiting routine is destroyed.
        Local local{this};
        co_await WaitSeconds{10.0f};
        Testing::Journal().push_back("resumed");
    }
    // Switches its own object off while it runs, then tries to go on.
    Routine SwitchesItselfOff() {
        Local local{this};
        co_await WaitFrame{};
        // This ends the owner's routines while one of them is running. The frame has to survive
        // until the next wait, or the lines up to there would use destroyed locals.
        GetSceneObject().SetActive(false);
        Testing::Journal().push_back("ran on");
        co_await WaitFrame{};
        Testing::Journal().push_back("resumed");
    }
    Routine ConditionSwitchesItselfOff() {
        Local local{this};
        bool tested = false; // the first test comes at once, before the routine waits
        co_await WaitUntil{[this, &tested] {
            // exchange returns the old value: the first test gets false and lets the routine wait,
            // the second gets true and goes on to switch the object off.
            if (!std::exchange(tested, true)) return false;
            GetSceneObject().SetActive(false);
            // The condition is met, yet the routine must not resume, because its object is now
            // inactive.
            return true;
        }};
        Testing::Journal().push_back("resumed");
    }
};
} // namespace

TEST(Routines, WaitSecondsRunsOnScaledTime) {
    Testing::TestScene scene;
    auto& r = scene.CreateObject("R").AddComponent<Runner>();
    // At this scale 0.5 s of game time takes 2.5 s of run time. The runs below reach 2.4 s, which
    // is 0.48, and then 2.6 s, which is 0.52.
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
    // The start logs frame0 and each of the two steps one more.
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
    // Switching off ends the routine at once, with no step in between.
    EXPECT_FALSE(byDeactivation.Running());
    // Switching the object on again does not bring its routines back, which the following run
    // would reveal.
    r.GetSceneObject().SetActive(true);
    scene.Run(0.5f);
    EXPECT_EQ(r.log, (std::vector<std::string>{"start", "start"})) << "neither routine resumed";
    RoutineHandle byDestroy = r.StartRoutine(r.Waits(0.1f));
    scene.Destroy(r.GetSceneObject());
    scene.Run(0.5f);
    // Only the handle is used here, since the component itself has been freed.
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
    // Calling Waits only creates the routine; its body first runs in StartRoutine. As the start is
    // refused, not even "start" is logged.
    EXPECT_FALSE(r.StartRoutine(r.Waits(1)).Running());
    EXPECT_TRUE(r.log.empty());
    EXPECT_TRUE(scene.Logged(LogLevel::Error, "inactive"));
}

// Ending the owner ends the routine: its frame is destroyed while the owner is still whole, and at once
// when the object is switched off.
TEST(Routines, AWaitingRoutinesFrameIsDestroyedBeforeItsOwnerIsFreed) {
    struct Case {
        const char* what;
        void (*end)(Testing::TestScene&, OwnerJournal&);
        std::vector<std::string> atOnce; // the journal right after `end`, before any frame runs
        std::vector<std::string> after;  // and after the next frame
    };
    // Destruction waits for the end of the frame, so nothing is journalled at once. Switching off
    // ends the routine immediately but leaves the owner alive, so "owner freed" does not follow.
    const std::vector<std::string> nothing, ended{"frame ended"},
        endedThenFreed{"frame ended", "owner freed"};
    const Case cases[] = {
        {"destroy its object", [](auto& scene, auto& o) { scene.Destroy(o.GetSceneObject()); }, nothing,
         endedThenFreed},
        {"destroy the component", [](auto& scene, auto& o) { scene.Destroy(o); }, nothing, endedThenFreed},
        {"destroy the parent",
         [](auto& scene, auto& o) { scene.Destroy(*o.GetSceneObject().ParentObject()); }, nothing,
         endedThenFreed},
        {"switch its object off", [](auto&, auto& o) { o.GetSceneObject().SetActive(false); }, ended, ended},
        {"switch the parent off", [](auto&, auto& o) { o.GetSceneObject().ParentObject()->SetActive(false); },
         ended, ended},
        {"move it under an inactive object",
         [](auto& scene, auto& o) {
             SceneObject& hidden = scene.CreateObject("Hidden");
             hidden.SetActive(false);
             // The owner's own switch stays on; it becomes inactive only through its new parent,
             // and that must end the routine just the same.
             o.GetTransform().SetParent(&hidden.GetTransform(), false);
         },
         ended, ended},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::Journal().clear();
        {
            Testing::TestScene scene;
            SceneObject& parent = scene.CreateObject("Parent");
            auto& owner = scene.CreateObject("Owner", &parent.GetTransform()).AddComponent<OwnerJournal>();
            RoutineHandle handle = owner.StartRoutine(owner.Waits());
            scene.Step();
            c.end(scene, owner);
            EXPECT_EQ(Testing::Journal(), c.atOnce);
            scene.Step();
            EXPECT_EQ(Testing::Journal(), c.after);
            EXPECT_FALSE(handle.Running());
            // Longer than the 10 s wait, so a routine that had survived would by now have written
            // "resumed".
            scene.Run(11.0f);
            EXPECT_EQ(Testing::Journal(), c.after) << "never resumed";
        }
        // Done after the scene is gone, so that entries from its teardown do not reach a later
        // test.
        Testing::Journal().clear();
    }
}

// A routine that switches its own object off, from its body or from its condition, is not destroyed while it
// runs; its frame goes as soon as it hands control back, and it never resumes.
TEST(Routines, ARoutineThatSwitchesItsOwnObjectOffEndsWhenItYields) {
    struct Case {
        const char* what;
        Routine (OwnerJournal::*routine)();
        std::vector<std::string> journal;
    };
    const Case cases[] = {
        {"from its body", &OwnerJournal::SwitchesItselfOff, {"ran on", "frame ended"}},
        {"from its condition", &OwnerJournal::ConditionSwitchesItselfOff, {"frame ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::Journal().clear();
        {
            Testing::TestScene scene;
            auto& owner = scene.CreateObject("Owner").AddComponent<OwnerJournal>();
            // The routine is created through a member pointer on the same owner that then starts
            // it, so both cases share this body.
            RoutineHandle handle = owner.StartRoutine((owner.*c.routine)());
            // The start runs to the first wait, or makes the first test of the condition. The
            // switching off happens in this step.
            scene.Step();
            EXPECT_EQ(Testing::Journal(), c.journal) << "ended in the frame it switched off";
            EXPECT_FALSE(handle.Running());
            owner.GetSceneObject().SetActive(true);
            scene.Run(0.5f);
            EXPECT_EQ(Testing::Journal(), c.journal);
            // Exactly one end: the frame is neither leaked nor destroyed twice.
            EXPECT_EQ(owner.framesEnded, 1);
        }
        Testing::Journal().clear();
    }
}
