#include <gtest/gtest.h>

#include "Engine/Animation/Animator.h"
#include "Engine/Core/Time.h"
#include "Harness/TestScene.h"

using namespace Engine;

namespace {

TEST(AnimatorHash, IsThirtyTwoBitFnv1aOfTheName) {
    // Published FNV-1a test vectors: a change of hash would change every stored identifier.
    EXPECT_EQ(static_cast<uint32_t>(Animator::ParameterId("")), 0x811c9dc5u);
    EXPECT_EQ(static_cast<uint32_t>(Animator::ParameterId("a")), 0xe40c292cu);
    EXPECT_EQ(static_cast<uint32_t>(Animator::ParameterId("foobar")), 0xbf9cf968u);
    EXPECT_NE(Animator::ParameterId("Walk"), Animator::ParameterId("walk"));
}

// A character: idle, walking and running on a bool and a float, a death from any state on a trigger, and
// a one-shot "Hit" state that returns to idle when its clip has played.
std::shared_ptr<AnimatorStateMachine> Character() {
    auto m = std::make_shared<AnimatorStateMachine>("Character");
    m->AddBool("IsWalking");
    m->AddFloat("WalkingSpeed", 0.5f);
    m->AddInt("Weapon", 2);
    m->AddTrigger("Die");
    m->AddTrigger("Hit");
    m->AddState("Idle");
    m->AddState("Walk");
    m->AddState("Run");
    m->AddState("Dead", 2.0f, false);
    m->AddState("Hit", 0.5f, false);
    m->AddTransition("Idle", "Walk").If("IsWalking");
    m->AddTransition("Walk", "Idle").IfNot("IsWalking");
    // Greater and Less both leave out 1.0 itself, so at exactly that speed the animator stays in
    // Walk or Run, whichever it is in.
    m->AddTransition("Walk", "Run").If("IsWalking").Greater("WalkingSpeed", 1.0f);
    m->AddTransition("Run", "Walk").Less("WalkingSpeed", 1.0f);
    // Weapon starts at 2, so the trigger alone is enough until the weapon is changed.
    m->AddTransition("Idle", "Hit").If("Hit").Equals("Weapon", 2);
    // Exit time counts in clip lengths: 1.0 of the 0.5 s clip is 0.5 s.
    m->AddTransition("Hit", "Idle").ExitTime(1.0f).Duration(0.0f);
    m->AddAnyStateTransition("Dead").If("Die");
    return m;
}

class Animating : public ::testing::Test {
protected:
    void SetUp() override { animator.SetController(Character()); }
    Testing::TestScene scene;
    // Initialised from `scene`, so it has to stay declared after it.
    Animator& animator = scene.CreateObject("Player").AddComponent<Animator>();
};

TEST_F(Animating, ParametersByNameAndByIdAreTheSameSlot) {
    EXPECT_FLOAT_EQ(animator.GetFloat("WalkingSpeed"), 0.5f); // authored default
    EXPECT_EQ(animator.GetInteger("Weapon"), 2);
    const int walking = Animator::ParameterId("IsWalking");
    animator.SetBool("IsWalking", true);
    EXPECT_TRUE(animator.GetBool(walking));
    animator.SetBool(walking, false);
    EXPECT_FALSE(animator.GetBool("IsWalking"));
    animator.SetFloat(Animator::ParameterId("WalkingSpeed"), 3.5f);
    EXPECT_FLOAT_EQ(animator.GetFloat("WalkingSpeed"), 3.5f);
    animator.SetInteger("Weapon", 7);
    EXPECT_EQ(animator.GetInteger(Animator::ParameterId("Weapon")), 7);
    EXPECT_TRUE(scene.LogLines().empty()) << scene.Dump(LogLevel::Warning);
}

TEST_F(Animating, UnknownOrMistypedParametersWarnOncePerNameAndChangeNothing) {
    for (int i = 0; i < 3; ++i) {
        animator.SetBool("IsFlying", true);
        animator.SetFloat("IsWalking", 2.0f); // a bool, not a float
    }
    EXPECT_FALSE(animator.GetBool("IsFlying"));
    EXPECT_FALSE(animator.GetBool("IsWalking"));
    EXPECT_EQ(scene.CountLogged(LogLevel::Warning, "'IsFlying' does not exist"), 1);
    EXPECT_EQ(scene.CountLogged(LogLevel::Warning, "'IsWalking' is a bool, not a float"), 1);
    // By id the warning names the id, since the name is not known.
    animator.SetTrigger(Animator::ParameterId("Jump"));
    EXPECT_EQ(scene.CountLogged(LogLevel::Warning, "does not exist"), 2);
    scene.Step();
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
}

TEST_F(Animating, AnimatorWithoutControllerWarnsInsteadOfFailing) {
    Animator& bare = scene.CreateObject("Enemy").AddComponent<Animator>();
    bare.SetTrigger("Walk");
    scene.Step();
    EXPECT_EQ(bare.CurrentStateName(), "");
    EXPECT_EQ(scene.CountLogged(LogLevel::Warning, "'Walk' does not exist"), 1);
}

TEST_F(Animating, BoolAndFloatConditionsMoveBetweenStates) {
    scene.Step();
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    animator.SetBool("IsWalking", true);
    scene.Step();
    EXPECT_EQ(animator.CurrentStateName(), "Walk");
    // The current state is already the destination while the blend from the previous one still
    // runs.
    EXPECT_TRUE(animator.IsInTransition());
    EXPECT_EQ(animator.PreviousStateName(), "Idle");
    animator.SetFloat("WalkingSpeed", 1.0f); // not above the threshold
    scene.Step();
    EXPECT_EQ(animator.CurrentStateName(), "Walk");
    animator.SetFloat("WalkingSpeed", 1.5f);
    scene.Step();
    EXPECT_EQ(animator.CurrentStateName(), "Run");
    animator.SetFloat("WalkingSpeed", 0.2f);
    scene.Step();
    EXPECT_EQ(animator.CurrentStateName(), "Walk");
    scene.Run(0.5f);
    EXPECT_FALSE(animator.IsInTransition());
}

TEST_F(Animating, TriggerStaysSetUntilATransitionConsumesIt) {
    animator.SetBool("IsWalking", true);
    scene.Step();
    ASSERT_EQ(animator.CurrentStateName(), "Walk");
    // "Hit" only leads out of Idle: from Walk it waits.
    animator.SetTrigger("Hit");
    scene.Run(0.5f);
    EXPECT_TRUE(animator.IsTriggerSet("Hit"));
    animator.SetBool("IsWalking", false);
    scene.Step();
    ASSERT_EQ(animator.CurrentStateName(), "Idle");
    // The step before went from Walk to Idle and no further; the trigger still waiting leads on to
    // Hit in this one.
    scene.Step();
    EXPECT_EQ(animator.CurrentStateName(), "Hit");
    EXPECT_FALSE(animator.IsTriggerSet("Hit"));
    // The one-shot clip plays out (0.5 s) and leaves by exit time, not firing again.
    scene.Run(0.45f);
    EXPECT_EQ(animator.CurrentStateName(), "Hit");
    // 0.45 s of a 0.5 s clip is 0.9.
    EXPECT_NEAR(animator.NormalizedTime(), 0.9f, 0.05f);
    scene.Run(0.1f);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
}

TEST_F(Animating, ResetTriggerCancelsAWaitingTrigger) {
    animator.SetBool("IsWalking", true);
    scene.Step();
    animator.SetTrigger("Hit");
    animator.ResetTrigger("Hit");
    animator.SetBool("IsWalking", false);
    // Long enough to go from Walk to Idle and on to Hit, had the trigger still been set.
    scene.Run(0.2f);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
}

TEST_F(Animating, AnyStateTransitionFiresFromEveryStateOnce) {
    animator.SetBool("IsWalking", true);
    animator.SetFloat("WalkingSpeed", 2.0f);
    scene.Run(0.1f);
    ASSERT_EQ(animator.CurrentStateName(), "Run");
    animator.SetTrigger(Animator::ParameterId("Die"));
    scene.Step();
    EXPECT_EQ(animator.CurrentStateName(), "Dead");
    // Consumed, and the dead state is not re-entered while the other parameters still say "run".
    scene.Run(1.0f);
    EXPECT_EQ(animator.CurrentStateName(), "Dead");
    EXPECT_GT(animator.NormalizedTime(), 0.45f);
    animator.SetTrigger("Die");
    scene.Step();
    EXPECT_EQ(animator.CurrentStateName(), "Dead");
    EXPECT_TRUE(animator.IsTriggerSet("Die"));
}

TEST_F(Animating, TimeRunsOnScaledGameTimeAndStopsWhileDisabled) {
    Time::SetTimeScale(0.5f);
    scene.Run(1.0f);
    // One second at half speed is 0.5 s of game time.
    EXPECT_NEAR(animator.NormalizedTime(), 0.5f, 0.02f);
    Time::SetTimeScale(1.0f);
    animator.SetEnabled(false);
    // A disabled animator still takes parameter values; its time and transitions wait, and the
    // first step after enabling acts on this one.
    animator.SetBool("IsWalking", true);
    scene.Run(1.0f);
    EXPECT_NEAR(animator.NormalizedTime(), 0.5f, 0.02f);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    animator.SetEnabled(true);
    scene.Step();
    EXPECT_EQ(animator.CurrentStateName(), "Walk");
}

TEST(AnimatorStateMachine, UnknownStatesAreRefusedAndChainsStayHarmless) {
    // Needed for its log, in which the refusals are counted.
    Testing::TestScene scene;
    AnimatorStateMachine m;
    m.AddState("Idle");
    // Fly does not exist, yet the call returns something the conditions can be chained on; none of
    // it reaches the list of transitions.
    m.AddTransition("Idle", "Fly").If("Wings").ExitTime(0.5f);
    m.AddAnyStateTransition("Swim");
    EXPECT_TRUE(m.Transitions().empty());
    EXPECT_EQ(scene.CountLogged(LogLevel::Error, "has no state"), 2);
}

} // namespace
