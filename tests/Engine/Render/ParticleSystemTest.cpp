/*
 * Runs particle systems through simulated time and checks their life cycle, emission counts and
 * gravity. Effect builds a short one-shot system from a template, and the stop action tests follow
 * it until its last particle is gone. The counting tests add a system straight to an object, where
 * it may already be playing, so they stop and clear it and call Play to begin at time zero.
 * Expected counts follow from rate, bursts and elapsed time.
 */
#include <gtest/gtest.h>

#include "Engine/Render/ParticleSystem.h"
#include "Harness/TestScene.h"

using namespace Engine;

namespace {

class Particles : public ::testing::Test {
protected:
    // A one-second, non-looping effect whose particles live half a second.
    ParticleSystem& Effect(ParticleStopAction action) {
        // Going through a template puts the settings in place before the new object starts
        // playing. Emission ends at 1.0 s, and with a lifetime of 0.5 s the last particle is gone
        // by about 1.5 s.
        Template t("Effect");
        t.root.name = "Effect";
        t.root.Add<ParticleSystem>([action](ParticleSystem& p, CopyContext&) {
            p.duration = 1.0f;
            p.loop = false;
            p.startLifetime = 0.5f;
            p.rateOverTime = 20.0f;
            p.stopAction = action;
        });
        return *scene.Instantiate(t).GetComponent<ParticleSystem>();
    }
    Testing::TestScene scene;
};

struct StopCase {
    const char* name;
    ParticleStopAction action;
    bool active;   // the object is still active afterwards
    bool survives; // the object still exists afterwards
};

// The parameter comes in through the interface class because Particles already derives from Test.
class StopActions : public Particles, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopActions, RunOnceTheLastParticleOfAFinishedCycleDies) {
    ParticleSystem& effect = Effect(GetParam().action);
    // Tells later whether the object still exists, which the plain reference to the effect can't.
    Ref<SceneObject> object(effect.GetSceneObject());
    EXPECT_TRUE(effect.IsPlaying()); // played on creation
    scene.Run(1.2f);
    // Emission is over, but the last particles are still alive: nothing happened yet.
    ASSERT_TRUE(object);
    EXPECT_FALSE(effect.IsEmitting());
    EXPECT_TRUE(effect.IsPlaying());
    EXPECT_GT(effect.ParticleCount(), 0);
    EXPECT_TRUE(object->ActiveSelf());

    // At 1.7 s in total, the last particles, born just before 1.0 s, have died and the stop action
    // has run.
    scene.Run(0.5f);
    EXPECT_EQ(static_cast<bool>(object), GetParam().survives);
    // With the Destroy action the effect is gone as well, so it must not be touched; the active
    // value of that case is not read.
    if (object) {
        EXPECT_EQ(object->ActiveSelf(), GetParam().active);
        EXPECT_FALSE(effect.IsPlaying());
    }
}

INSTANTIATE_TEST_SUITE_P(Particles, StopActions,
                         ::testing::Values(StopCase{"None", ParticleStopAction::None, true, true},
                                           StopCase{"Disable", ParticleStopAction::Disable, false, true},
                                           StopCase{"Destroy", ParticleStopAction::Destroy, false, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(Particles, LoopingSystemFinishesOnlyAfterStop) {
    ParticleSystem& effect = Effect(ParticleStopAction::Disable);
    effect.loop = true;
    // Five times the duration: a looping system starts over at the end of a cycle and doesn't run
    // its stop action.
    scene.Run(5.0f);
    EXPECT_TRUE(effect.GetSceneObject().ActiveSelf());
    EXPECT_TRUE(effect.IsEmitting());
    effect.Stop();
    // 0.3 s after Stop is within the lifetime of 0.5 s, and 0.6 s is past it, so the object goes
    // inactive between the two checks.
    scene.Run(0.3f);
    EXPECT_TRUE(effect.GetSceneObject().ActiveSelf()); // particles still living out
    scene.Run(0.3f);
    EXPECT_FALSE(effect.GetSceneObject().ActiveSelf());
}

TEST_F(Particles, StopWithClearFinishesAtOnce) {
    ParticleSystem& effect = Effect(ParticleStopAction::Disable);
    scene.Run(0.5f);
    effect.Stop(true);
    EXPECT_EQ(effect.ParticleCount(), 0);
    // No step runs in between: with no particles left to wait for, the stop action happens inside
    // Stop itself.
    EXPECT_FALSE(effect.GetSceneObject().ActiveSelf());
}

TEST_F(Particles, RateAndBurstsSetTheCountOverTime) {
    ParticleSystem& effect = scene.CreateObject("Fx").AddComponent<ParticleSystem>();
    effect.Stop(true);
    // Long enough that no particle dies during the test, so the count equals everything emitted so
    // far.
    effect.startLifetime = 100.0f;
    effect.rateOverTime = 10.0f;
    effect.bursts = {{0.0f, 7}, {0.5f, 3}};
    effect.duration = 1.0f;
    effect.Play();
    scene.Step(0.1f);
    // The burst of 7 at time 0, plus 0.1 s at 10 per second.
    EXPECT_EQ(effect.ParticleCount(), 7 + 1);
    scene.Run(0.8f, 10.0f);
    // At 0.9 s: both bursts and 9 by rate, 19 in all. The margin of one allows for a particle due
    // right at the edge of a step.
    EXPECT_NEAR(effect.ParticleCount(), 7 + 3 + 9, 1);
    // The next cycle of a looping system fires its bursts again.
    scene.Step(0.2f);
    // At 1.1 s: 11 by rate and the burst of 7 once more, 28 in all. The second burst of 3 isn't
    // due until 1.5 s.
    EXPECT_NEAR(effect.ParticleCount(), 7 + 3 + 11 + 7, 1);
}

TEST_F(Particles, MaxParticlesCapsEmission) {
    ParticleSystem& effect = scene.CreateObject("Fx").AddComponent<ParticleSystem>();
    effect.maxParticles = 5;
    effect.bursts = {{0.0f, 50}};
    effect.Stop(true);
    // Starts from time 0 with the new settings, so the burst of 50 is due at once and runs into
    // the limit of 5.
    effect.Play();
    scene.Step(0.1f);
    EXPECT_EQ(effect.ParticleCount(), 5);
}

TEST_F(Particles, WithoutPlayOnAwakeNothingStartsUntilPlay) {
    Template t("Quiet");
    // The flag has to be set in the template; once the object exists, the automatic start would
    // already have happened.
    t.root.Add<ParticleSystem>([](ParticleSystem& p, CopyContext&) { p.playOnAwake = false; });
    ParticleSystem& effect = *scene.Instantiate(t).GetComponent<ParticleSystem>();
    scene.Run(1.0f);
    EXPECT_FALSE(effect.IsPlaying());
    EXPECT_EQ(effect.ParticleCount(), 0);
    effect.Play();
    scene.Run(1.0f);
    EXPECT_GT(effect.ParticleCount(), 0);
}

TEST_F(Particles, GravityPullsLocalParticlesDownInTheWorld) {
    SceneObject& object = scene.CreateObject("Fx");
    // Half a turn about z makes the object's local down point up in the world, so gravity applied
    // along local axes would lift the particle.
    object.GetTransform().SetRotation(Math::Euler(0.0f, 0.0f, 180.0f)); // upside down
    ParticleSystem& effect = object.AddComponent<ParticleSystem>();
    effect.Stop(true);
    effect.startSpeed = 0.0f;
    effect.gravityModifier = 1.0f;
    // One burst of one and no rate, so there is exactly one particle to follow.
    effect.bursts = {{0.0f, 1}};
    effect.rateOverTime = 0.0f;
    effect.Play();
    scene.Run(0.5f);
    ASSERT_EQ(effect.ParticleCount(), 1);
    // Particle positions are local to the object here and must be converted before comparing
    // heights.
    const Vector3 world = object.GetTransform().TransformPoint(effect.Particles()[0].position);
    // Free fall at 9.8 m/s² covers about 1.2 units in half a second, so the limit needs no exact
    // integration.
    EXPECT_LT(world.y, -0.5f);
}

} // namespace
