// The frame passes visit a component only when its class overrides the call-in, wherever the override
// sits in its class tree and however the component was added, and in registration order.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Core/CallIns.h"
#include "Harness/TestScene.h"

using namespace Engine;

namespace {

// Every override writes here, so the entries show both which call-ins ran and in what order. It
// outlives each test and is cleared in SetUp.
std::vector<std::string> g_calls;

struct Quiet : Component {};
struct Ticks : Component {
    std::string label = "ticks";
    void OnFrame() override { g_calls.push_back(label + ".Frame"); }
};
// Overrides nothing itself: the override it inherits must still run.
struct InheritsTicks : Ticks {};
struct LateOnly : Component {
    void OnLateFrame() override { g_calls.push_back("late.LateFrame"); }
    void OnPhysicsStep() override { g_calls.push_back("late.Physics"); }
};
class PrivateFirstFrame : public Component {
    void OnFirstFrame() override { g_calls.emplace_back("private.FirstFrame"); }
};
struct Throws : Component {
    void OnFrame() override { throw std::runtime_error("broken"); }
};

constexpr CallInSet Bit(CallIn c) {
    return CallInBit(c);
}
// Checked while compiling: the set is worked out from the class alone, without an object.
static_assert(CallInsOf<Quiet>() == 0);
static_assert(CallInsOf<Ticks>() == Bit(CallIn::Frame));
static_assert(CallInsOf<InheritsTicks>() == Bit(CallIn::Frame));
static_assert(CallInsOf<LateOnly>() == (Bit(CallIn::LateFrame) | Bit(CallIn::PhysicsStep)));
// Only the one bit is tested here, not the whole set.
static_assert(CallInsOf<PrivateFirstFrame>() & Bit(CallIn::FirstFrame));

class CallInDispatch : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    Testing::TestScene scene;
};

} // namespace

TEST_F(CallInDispatch, EveryWayOfAddingKeepsOverridesAndRegistrationOrder) {
    SceneObject& a = scene.CreateObject("A");
    a.AddComponent<Quiet>();
    a.AddComponent<Ticks>().label = "code";
    a.AddComponent<InheritsTicks>().label = "inherited";
    Template t("Copy");
    // The callback runs on the copy's own component, which is how the label gets set when the
    // template is instantiated.
    t.root.Add<Quiet>().Add<Ticks>([](Ticks& c, CopyContext&) { c.label = "template"; });
    scene.Instantiate(t);
    // Attached without its class known: visited by every pass, and still called.
    auto untyped = std::make_unique<Ticks>();
    untyped->label = "untyped";
    scene.CreateObject("B").Attach(std::move(untyped));
    scene.CreateObject("C").AddComponent<LateOnly>();
    scene.CreateObject("D").AddComponent<PrivateFirstFrame>();

    // The first step uses up the one-time first-frame call. After the clear, the second step shows
    // only what repeats, so private.FirstFrame must be absent below.
    scene.Step();
    g_calls.clear();
    scene.Step();
    // The passes run one after another: physics, then frame, then late frame. Within the frame
    // pass the four Ticks follow the order in which they were added, whatever way that was.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"late.Physics", "code.Frame", "inherited.Frame",
                                                 "template.Frame", "untyped.Frame", "late.LateFrame"}));
}

TEST_F(CallInDispatch, ComponentsThatOverrideNothingStillStartAndNewcomersWait) {
    auto& quiet = scene.CreateObject("Q").AddComponent<Quiet>();
    struct Adder : Component {
        Ticks* added = nullptr;
        void OnFrame() override {
            // The guard adds one Ticks only, so the second step cannot add another.
            if (!added) added = &GetSceneObject().AddComponent<Ticks>();
        }
    };
    auto& adder = scene.CreateObject("Adder").AddComponent<Adder>();
    scene.Step();
    // Quiet has an empty call-in set, so being started must not depend on a visit by one of the
    // passes.
    EXPECT_TRUE(quiet.Started());
    ASSERT_NE(adder.added, nullptr);
    EXPECT_TRUE(g_calls.empty()) << "a component added during a pass waits for the next frame";
    scene.Step();
    EXPECT_EQ(g_calls, std::vector<std::string>{"ticks.Frame"});
}

TEST_F(CallInDispatch, ThrowingOverrideIsLoggedAndTheRestRun) {
    scene.CreateObject("Bad").AddComponent<Throws>();
    scene.CreateObject("Good").AddComponent<Ticks>();
    scene.Step();
    scene.Step();
    // Two steps give two entries: the exception from Bad, which is visited first, stops neither
    // the rest of the pass nor the next frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"ticks.Frame", "ticks.Frame"}));
    // The logged line names the call-in, the object and the exception's own text.
    EXPECT_TRUE(scene.Logged(LogLevel::Error, "OnFrame on \"Bad\": broken")) << scene.Dump(LogLevel::Error);
}

TEST_F(CallInDispatch, DestroyedComponentsLeaveEveryPass) {
    auto& doomed = scene.CreateObject("Doomed").AddComponent<LateOnly>();
    scene.CreateObject("Kept").AddComponent<Ticks>();
    scene.Step();
    // Destroying only marks the component; it is removed at the end of the step that follows.
    scene.Destroy(doomed);
    scene.Step(); // the destroyed one still runs in its last frame
    // Drops the entries from the doomed component's last frame, so that only the step after its
    // removal is judged.
    g_calls.clear();
    scene.Step();
    EXPECT_EQ(g_calls, std::vector<std::string>{"ticks.Frame"});
}
