/*
 * Exercises rigid bodies from outside: each test builds its own PhysicsScene, adds colliders and a
 * body, advances by whole fixed steps and compares positions, velocities, ray hits or allocation
 * counts with worked-out values. The cases run from transforms and bodies driving each other,
 * through constraints, forces and explosions, to reparenting, shared settings and pooled objects
 * being switched off and on. When a change takes effect is part of what is checked: some must show
 * at once, others only after the next step. Gravity and query settings go through static Physics
 * calls, so no test keeps two scenes alive together.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Physics/PhysicsWorld.h"
#include "PhysicsTestScene.h"

using namespace Engine;
using Testing::PhysicsScene;
using Testing::PhysicsStep;

namespace {

TEST(Bodies, DynamicBodyDrivesItsTransform) {
    PhysicsScene scene;
    auto& ball = scene.Sphere("Ball", Vector3(0.0f, 10.0f, 0.0f));
    auto& body = PhysicsScene::Body(ball);
    // The spin is independent of the fall, so one run checks both that position and that rotation
    // are written back to the transform.
    body.SetAngularVelocity(Vector3(0.0f, 1.0f, 0.0f));
    scene.Steps(50);
    // One second of free fall: 4.9 m (5.0 with the step's semi-implicit integration).
    EXPECT_NEAR(ball.GetTransform().Position().y, 10.0f - 4.95f, 0.1f);
    // Fifty steps of 0.02 s add 9.81 * 0.02 each, which comes to 9.81 after the full second.
    EXPECT_NEAR(body.Velocity().y, -9.81f, 0.05f);
    // One radian is 57.3 degrees; the factor takes 2.5 percent off, giving about 55.9, and the
    // tolerance of 3 covers the rest.
    EXPECT_NEAR(ball.GetTransform().EulerAngles().y, glm::degrees(1.0f) * (1.0f - 0.05f * 0.5f), 3.0f);
}

TEST(Bodies, TransformMovedByCodeTeleportsADynamicBodyAndKeepsItsVelocity) {
    PhysicsScene scene;
    auto& ball = scene.Sphere("Ball", Vector3(0.0f));
    // The two flags are kinematic and gravity; with both off, nothing but the velocity set below
    // moves the ball.
    auto& body = PhysicsScene::Body(ball, false, false);
    body.SetVelocity(Vector3(1.0f, 0.0f, 0.0f));
    scene.Steps(5);
    ball.GetTransform().SetPosition(Vector3(10.0f, 0.0f, 0.0f));
    scene.Steps(1);
    // The step starts from the new place, not the simulated one: 10 plus 1 m/s for 0.02 s is
    // 10.02. A body that ignored the transform would be near 0.12 instead.
    EXPECT_NEAR(ball.GetTransform().Position().x, 10.02f, 1e-3f);
    EXPECT_NEAR(body.Velocity().x, 1.0f, 1e-4f);
}

TEST(Bodies, DynamicBodyUnderAMovedParentFollowsIt) {
    PhysicsScene scene;
    SceneObject& rig = scene.CreateObject("Rig");
    SceneObject& bone = scene.CreateObject("Bone", &rig.GetTransform());
    bone.AddComponent<SphereCollider>();
    bone.AddComponent<Rigidbody>().useGravity = false;
    scene.Steps(1);
    // Only the parent is written here. The body sits on the child, so its world pose changes
    // without its own transform being set, and the step must notice that instead of writing the
    // old pose back.
    rig.GetTransform().SetPosition(Vector3(0.0f, 0.0f, 3.0f));
    scene.Steps(1);
    EXPECT_NEAR(bone.GetTransform().Position().z, 3.0f, 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0.0f, 0.0f, 0.0f), Math::Forward, hit));
    // The ray confirms that the collision shape moved along with the transform: the sphere's
    // centre is 3 away and its near side one radius of 0.5 closer.
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
}

TEST(Bodies, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    PhysicsScene scene;
    auto& pusher = scene.Box("Pusher", Vector3(-2.0f, 0.0f, 0.0f));
    PhysicsScene::Body(pusher, true);
    auto& ball = scene.Sphere("Ball", Vector3(0.0f));
    PhysicsScene::Body(ball, false, false);
    for (int i = 1; i <= 50; ++i) {
        // Moves 0.05 per step, from -2 to a final x of 0.5, passing through the ball's starting
        // place at 0.
        pusher.GetTransform().SetPosition(Vector3(-2.0f + 0.05f * i, 0.0f, 0.0f));
        scene.Steps(1);
        // The body is where its transform is, with no lag behind the code that moves it.
        EXPECT_NEAR(pusher.GetTransform().Position().x, -2.0f + 0.05f * i, 1e-5f);
    }
    RaycastHit hit;
    // Fired straight down at the pusher's final x, so a shape left behind along the path would be
    // missed.
    ASSERT_TRUE(Physics::Raycast(Vector3(0.5f, 5.0f, 0.0f), -Math::Up, hit));
    EXPECT_EQ(hit.collider.Get(), &pusher);
    EXPECT_GT(ball.GetTransform().Position().x, 0.9f) << "pushed ahead of the kinematic box";
    // The ball must have gained real velocity from the contact, not merely have been shifted out
    // of the overlap.
    EXPECT_GT(ball.AttachedRigidbody()->Velocity().x, 0.0f);
}

// Each case pushes a fresh crate in one way and measures one motion. The cases with `frozen` false
// are controls: they show that the same push does move the crate when another axis is locked, so a
// constraint that froze too much would fail as well.
TEST(Bodies, FreezeConstraintsHoldTheirAxes) {
    struct Case {
        const char* name;
        RigidbodyConstraints constraints;
        std::function<void(Rigidbody&)> push;
        std::function<float(const Transform&)> measure; // what must stay at zero (or at its start)
        bool frozen;
    };
    // The crate starts at a height of 5, so this is zero for as long as it has not fallen.
    auto height = [](const Transform& t) { return t.Position().y - 5.0f; };
    auto sideways = [](const Transform& t) { return t.Position().x; };
    auto turnY = [](const Transform& t) { return Math::Angle(t.Rotation(), QuaternionIdentity); };
    const Case cases[] = {
        {"gravity, Y frozen", RigidbodyConstraints::FreezePositionY, [](Rigidbody&) {}, height, true},
        {"gravity, X frozen", RigidbodyConstraints::FreezePositionX, [](Rigidbody&) {}, height, false},
        {"velocity along X, X frozen",
         RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionY,
         [](Rigidbody& b) { b.SetVelocity(Vector3(3.0f, 0.0f, 0.0f)); }, sideways, true},
        {"impulse along X, X frozen",
         RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionY,
         [](Rigidbody& b) { b.AddForce(Vector3(3.0f, 0.0f, 0.0f), ForceMode::Impulse); }, sideways, true},
        {"torque about Y, rotation frozen", RigidbodyConstraints::FreezeAll,
         [](Rigidbody& b) { b.AddTorque(Vector3(0.0f, 5.0f, 0.0f), ForceMode::Impulse); }, turnY, true},
        {"torque about Y, Y frozen",
         RigidbodyConstraints::FreezePosition | RigidbodyConstraints::FreezeRotationY,
         [](Rigidbody& b) { b.AddTorque(Vector3(0.0f, 5.0f, 0.0f), ForceMode::Impulse); }, turnY, true},
        {"torque about Y, X and Z frozen",
         RigidbodyConstraints::FreezePosition | RigidbodyConstraints::FreezeRotationX |
             RigidbodyConstraints::FreezeRotationZ,
         [](Rigidbody& b) { b.AddTorque(Vector3(0.0f, 5.0f, 0.0f), ForceMode::Impulse); }, turnY, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        auto& crate = scene.Box("Crate", Vector3(0.0f, 5.0f, 0.0f));
        auto& body = PhysicsScene::Body(crate);
        // Set before the push, so that velocities, impulses and torques are all given to a body
        // that is already constrained.
        body.constraints = c.constraints;
        c.push(body);
        scene.Steps(25);
        // The absolute value lets one threshold serve both directions. Falling gives a negative
        // height: 25 steps of gravity drop the unfrozen crate by about 1.28, well over 0.1.
        const float moved = std::fabs(c.measure(crate.GetTransform()));
        if (c.frozen)
            EXPECT_LT(moved, 1e-4f);
        else
            EXPECT_GT(moved, 0.1f);
    }
}

// A mass of 2 tells the modes apart: Force and Impulse divide by it, Acceleration and
// VelocityChange do not. Force and Acceleration are also scaled by the step. For a push of 10 and
// a step of 0.02 the results are 0.1, 0.2, 5 and 10.
TEST(Bodies, ForceModesGiveTheirVelocityChange) {
    struct Case {
        ForceMode mode;
        float mass;
        float expected; // velocity after one step for a push of 10 along X
    };
    const Case cases[] = {
        {ForceMode::Force, 2.0f, 10.0f / 2.0f * PhysicsStep},
        {ForceMode::Acceleration, 2.0f, 10.0f * PhysicsStep},
        {ForceMode::Impulse, 2.0f, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 2.0f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        PhysicsScene scene;
        auto& crate = scene.Box("Crate", Vector3(0.0f));
        auto& body = PhysicsScene::Body(crate, false, false);
        body.mass = c.mass;
        // The push is only queued for the step here; the velocity is read after the simulation has
        // run.
        body.AddForce(Vector3(10.0f, 0.0f, 0.0f), c.mode);
        scene.Steps(1);
        EXPECT_NEAR(body.Velocity().x, c.expected, 1e-4f);
        // A second step without a new push must leave the velocity alone. A force that was not
        // cleared would double it, from 0.1 to 0.2 in the first case.
        scene.Steps(1);
        EXPECT_NEAR(body.Velocity().x, c.expected, 1e-4f) << "a force lasts one step";
    }
}

TEST(Bodies, ExplosionPushesAwayAndFallsOffWithDistance) {
    PhysicsScene scene;
    // Balls of radius 0.25 whose nearest points are 0.75, 1.75 and 3.75 from the blast of radius 3.
    Rigidbody* bodies[3];
    const Vector3 places[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -2.0f}, {-4.0f, 0.0f, 0.0f}};
    for (int i = 0; i < 3; ++i)
        bodies[i] =
            &PhysicsScene::Body(scene.Sphere("Ball" + std::to_string(i), places[i], 0.25f), false, false);
    for (Rigidbody* b : bodies)
        b->AddExplosionForce(100.0f, Vector3(0.0f), 3.0f, 0.0f, ForceMode::Impulse);
    scene.Steps(1);
    const Vector3 near = bodies[0]->Velocity(), far = bodies[1]->Velocity();
    // The strength falls off linearly from the centre to the radius, measured to the nearest point
    // of the collider: 0.75 of 3 leaves 75, and 1.75 of 3 leaves about 41.7.
    EXPECT_NEAR(Math::Length(near), 100.0f * (1.0f - 0.75f / 3.0f), 0.01f);
    EXPECT_NEAR(Math::Length(far), 100.0f * (1.0f - 1.75f / 3.0f), 0.01f);
    // The dot product of unit vectors is close to 1 only when the push points straight from the
    // blast to the ball.
    EXPECT_GT(Math::Dot(Math::Normalized(near), Math::Right), 0.999f);
    EXPECT_GT(Math::Dot(Math::Normalized(far), -Math::Forward), 0.999f);
    // The nearest point is 3.75 away, beyond the radius of 3, so the comparison is exact: no small
    // remainder is accepted.
    EXPECT_EQ(bodies[2]->Velocity(), Vector3(0.0f)) << "outside the radius";
}

TEST(Bodies, ExplosionUpwardsModifierLiftsAndContinuousForceActsOverOneStep) {
    PhysicsScene scene;
    auto& piece =
        PhysicsScene::Body(scene.Box("Piece", Vector3(1.0f, 0.0f, 0.0f), Vector3(0.5f)), true, false);
    // Kinematic pieces are not pushed; made dynamic, the same call pushes at once.
    piece.AddExplosionForce(50.0f, Vector3(0.0f), 2.0f, 1.0f);
    // The push made while kinematic must be dropped, not stored. Had it been kept for later, the
    // velocity below would come out twice as large.
    piece.isKinematic = false;
    piece.AddExplosionForce(50.0f, Vector3(0.0f), 2.0f, 1.0f);
    scene.Steps(1);
    // Nearest point 0.75 from the blast; direction from (0, -1, 0) to the piece.
    const Vector3 expected =
        Math::Normalized(Vector3(1.0f, 1.0f, 0.0f)) * 50.0f * (1.0f - 0.75f / 2.0f) * PhysicsStep;
    // The falloff leaves 50 * 0.625 = 31.25. Half a right angle splits it evenly, and one step of
    // 0.02 turns it into about 0.442 along both x and y. The upwards modifier lowers only the
    // point the direction is taken from, not the one the distance is taken from.
    EXPECT_NEAR(piece.Velocity().x, expected.x, 1e-3f);
    EXPECT_NEAR(piece.Velocity().y, expected.y, 1e-3f);
}

TEST(Bodies, KeepVelocityWhileSwitchedOffAndTakeOneSetMeanwhile) {
    PhysicsScene scene;
    auto& ball = scene.Sphere("Ball", Vector3(0.0f));
    auto& body = PhysicsScene::Body(ball, false, false);
    body.SetVelocity(Vector3(0.0f, 0.0f, 2.0f));
    scene.Steps(1);
    ball.GetSceneObject().SetActive(false);
    // Velocity stays readable while the object is inactive, with the value it had when switched
    // off.
    EXPECT_EQ(body.Velocity(), Vector3(0.0f, 0.0f, 2.0f));
    scene.Steps(3);
    ball.GetSceneObject().SetActive(true);
    scene.Steps(1);
    EXPECT_NEAR(body.Velocity().z, 2.0f, 1e-5f);
    ball.GetSceneObject().SetActive(false);
    // A velocity set while off replaces the remembered one, so the ball must not resume at 2 along
    // z.
    body.SetVelocity(Vector3(0.0f));
    ball.GetSceneObject().SetActive(true);
    // Taken after switching on and before stepping, so that the exact comparison below catches
    // even the slightest drift.
    const float z = ball.GetTransform().Position().z;
    scene.Steps(2);
    EXPECT_EQ(ball.GetTransform().Position().z, z);
}

// A pooled projectile: switched off mid-flight, changed while off, and fired again.
TEST(Bodies, SwitchedOnAgainStartsFromItsCurrentFieldsAndPose) {
    PhysicsScene scene;
    scene.Box("Floor", Vector3(0, -1, 0), Vector3(40, 1, 40));
    auto& ball = scene.Sphere("Ball", Vector3(0, 5, 0));
    auto& body = PhysicsScene::Body(ball, false, false);
    body.SetVelocity(Vector3(0, 0, 3));
    scene.Steps(2);
    // A force added just before switching off does not reach the next flight.
    body.AddForce(Vector3(0, 0, 1000), ForceMode::VelocityChange);
    ball.GetSceneObject().SetActive(false);
    scene.Steps(2);
    ball.radius = 2.0f;
    body.useGravity = true;
    // Replaces the earlier 3 along z. The checks after the next step expect 1 along x and nothing
    // along z, which also exposes the queued push of 1000 if it survived.
    body.SetVelocity(Vector3(1, 0, 0));
    ball.GetTransform().SetPosition(Vector3(10, 5, 0));
    ball.GetSceneObject().SetActive(true);

    RaycastHit hit;
    // No step has run since the object came back, so queries must already see the rebuilt shape. A
    // radius of 2 around a height of 5 puts the top at 7.
    ASSERT_TRUE(Physics::Raycast(Vector3(10, 20, 0), -Math::Up, hit, 30.0f));
    EXPECT_EQ(hit.collider.Get(), &ball);
    EXPECT_NEAR(hit.point.y, 7.0f, 1e-3f); // the new radius, at the new place
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 20, 6), -Math::Up, hit, 19.5f));
    scene.Steps(1);
    EXPECT_NEAR(body.Velocity().x, 1.0f, 1e-4f);
    EXPECT_NEAR(body.Velocity().z, 0.0f, 1e-4f);
    EXPECT_LT(body.Velocity().y, 0.0f); // gravity switched on while off applies
    // Made kinematic while off, it comes back at rest and follows its transform.
    ball.GetSceneObject().SetActive(false);
    body.isKinematic = true;
    ball.GetSceneObject().SetActive(true);
    scene.Steps(2);
    EXPECT_EQ(body.Velocity(), Vector3(0.0f));
    // Only the single step taken before the switch off moved it, by 1 m/s * 0.02 s. The two
    // kinematic steps add nothing.
    EXPECT_NEAR(ball.GetTransform().Position().x, 10.0f + PhysicsStep, 1e-3f);
}

// Switching a pooled body on again reuses what its first switch on built in Bullet.
TEST(Bodies, SwitchedOnAgainBuildsLessThanTheFirstTime) {
    PhysicsScene scene;
    auto& ball = scene.Sphere("Ball", Vector3(0.0f));
    PhysicsScene::Body(ball, false, false);
    scene.Steps(2);
    // `stepWhileOff` false: handed out again in the frame it went back, before any step or query.
    const auto cycle = [&](bool stepWhileOff = true) {
        // The counter only grows, so the cost of one round is the difference between two readings.
        const uint64_t before = PhysicsWorld::LibraryAllocations();
        ball.GetSceneObject().SetActive(true);
        scene.Steps(2);
        ball.GetSceneObject().SetActive(false);
        if (stepWhileOff) scene.Steps(2);
        return PhysicsWorld::LibraryAllocations() - before;
    };
    // A cycle begins by switching on, so the ball has to be off before the first one.
    ball.GetSceneObject().SetActive(false);
    scene.Steps(2);
    // Once for the pools of the step, then the steady cost of a switch on.
    cycle();
    const uint64_t again = cycle();
    // Two equal rounds in a row show that the cost is steady and does not creep up with each
    // reuse.
    EXPECT_EQ(cycle(), again);
    // This shorter round also gets one unmeasured run before the next is compared.
    cycle(false);
    EXPECT_LE(cycle(false), again) << "switched on again before a step, it still reuses what it built";
    RaycastHit hit;
    ball.GetSceneObject().SetActive(true);
    EXPECT_TRUE(Physics::Raycast(Vector3(-5, 0, 0), Math::Right, hit, 20.0f)) << "and is there to be hit";
    ball.GetSceneObject().SetActive(false);
    scene.Steps(2);
    // A fresh ball's first switch on, for comparison.
    const uint64_t before = PhysicsWorld::LibraryAllocations();
    // The reading above was taken before the ball was created, so the shape and body made for it
    // are counted too.
    auto& other = scene.Sphere("Other", Vector3(5, 0, 0));
    PhysicsScene::Body(other, false, false);
    scene.Steps(2);
    EXPECT_LT(again, PhysicsWorld::LibraryAllocations() - before);
}

// Components destroyed while switched off, and a scene torn down with some, free what they kept.
TEST(Bodies, SwitchedOffComponentsAreFreedWithThemOrWithTheirScene) {
    // Covers both ways a switched-off component can end: destroyed on its own while the scene
    // lives on, or still present when the scene goes.
    for (bool destroyFirst : {true, false}) {
        SCOPED_TRACE(destroyFirst ? "destroyed while off" : "scene torn down");
        auto scene = std::make_unique<PhysicsScene>();
        auto& ball = scene->Sphere("Ball", Vector3(0.0f));
        auto& body = PhysicsScene::Body(ball, false, false);
        auto& crate = scene->Box("Crate", Vector3(3, 0, 0));
        scene->Steps(2);
        ball.GetSceneObject().SetActive(false);
        // Here only the collider component is disabled, whereas the ball went off with its whole
        // object, so both routes are taken.
        crate.SetEnabled(false);
        body.SetEnabled(false);
        scene->Steps(1);
        if (destroyFirst) {
            scene->Destroy(ball.GetSceneObject());
            scene->Destroy(crate);
            scene->Steps(2);
            RaycastHit hit;
            // The ray runs along the x axis through the places of both the ball and the crate, so
            // either one left in the world would be hit.
            EXPECT_FALSE(Physics::Raycast(Vector3(-5, 0, 0), Math::Right, hit, 20.0f));
        }
        scene.reset();
    }
}

TEST(Bodies, MovePositionSweepsAKinematicBodyDuringTheNextStep) {
    PhysicsScene scene;
    auto& platform = scene.Box("Platform", Vector3(0.0f));
    auto& body = PhysicsScene::Body(platform, true);
    body.MovePosition(Vector3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(platform.GetTransform().Position(), Vector3(0.0f)) << "the transform follows after the step";
    scene.Steps(1);
    EXPECT_NEAR(platform.GetTransform().Position().z, 1.0f, 1e-5f);
    // Covering 1 m in a step of 0.02 s means a velocity of 50. A body simply placed at the target
    // would report none.
    EXPECT_NEAR(body.Velocity().z, 1.0f / PhysicsStep, 1e-2f) << "swept there, not placed";
}

TEST(Bodies, ColliderReparentedUnderABodyBecomesPartOfIt) {
    PhysicsScene scene;
    auto& crate = scene.Box("Crate", Vector3(0.0f, 5.0f, 0.0f));
    auto& body = PhysicsScene::Body(crate, false, false);
    auto& lid = scene.Box("Lid", Vector3(3.0f, 5.0f, 0.0f));
    scene.Steps(1);
    EXPECT_FALSE(lid.AttachedRigidbody());
    lid.GetTransform().SetParent(&crate.GetTransform());
    // The new owner is known right after reparenting, with no step in between.
    EXPECT_EQ(lid.AttachedRigidbody().Get(), &body);
    body.SetVelocity(Vector3(0.0f, -1.0f, 0.0f));
    scene.Steps(10);
    EXPECT_NEAR(lid.GetTransform().Position().y, 5.0f - 0.2f, 1e-3f) << "moves with the body";
    // Boxes at x 0 and 3 balance at 1.5, so the lid must have joined the mass calculation and not
    // just the shape.
    EXPECT_NEAR(body.WorldCenterOfMass().x, 1.5f, 1e-3f) << "two equal boxes";
    lid.GetTransform().SetParent(nullptr);
    scene.Steps(10);
    // The body keeps sinking at 1 m/s for another ten steps while the detached lid stays at 4.8.
    EXPECT_NEAR(lid.GetTransform().Position().y, 5.0f - 0.2f, 1e-3f) << "static again";
    EXPECT_NEAR(body.WorldCenterOfMass().x, 0.0f, 1e-3f);
}

TEST(Bodies, GravityIsASettingThatEachNewSceneResets) {
    {
        // The inner block destroys this scene before the next one is created, so the changed
        // settings can only reach it through shared state.
        PhysicsScene scene;
        Physics::SetGravity(Vector3(0.0f, -1.0f, 0.0f));
        auto& ball = scene.Sphere("Ball", Vector3(0.0f));
        auto& body = PhysicsScene::Body(ball);
        scene.Steps(50);
        EXPECT_NEAR(body.Velocity().y, -1.0f, 1e-3f);
        Physics::SetQueriesHitTriggers(false);
        Physics::IgnoreLayerCollision(1, 2);
    }
    PhysicsScene next;
    EXPECT_EQ(Physics::Gravity(), Vector3(0.0f, -9.81f, 0.0f));
    EXPECT_TRUE(Physics::QueriesHitTriggers());
    // Asked with the layers swapped, because a pair is ignored regardless of the order it is named
    // in.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(2, 1));
}

TEST(Bodies, SecondBodyOnAnObjectIsRefused) {
    PhysicsScene scene;
    auto& crate = scene.Box("Crate", Vector3(0.0f));
    PhysicsScene::Body(crate);
    PhysicsScene::Body(crate);
    EXPECT_TRUE(scene.Logged(LogLevel::Warning, "already has a rigid body"));
    // The warning alone is not enough: the refused body must not have been added to the world
    // either.
    EXPECT_EQ(scene.GetSystem<PhysicsWorld>().BodyCount(), 1u);
}

} // namespace

// Pooled bullets and coins switched on and off again and again: once the first rounds have warmed Bullet
// up, what the switching builds comes from blocks Bullet freed before, never from the system heap.
TEST(Bodies, SwitchingPooledBodiesReachesNoSystemHeapOnceWarm) {
    PhysicsScene scene;
    std::vector<SceneObject*> pooled;
    for (int i = 0; i < 20; ++i) {
        // Every kind of Bullet object: a body with a solid shape and one carrying only a trigger.
        auto& sphere = scene.Sphere("Pooled" + std::to_string(i), Vector3(0.1f * i, 0, 0), 0.2f, i % 2 == 0);
        PhysicsScene::Body(sphere, false, false);
        pooled.push_back(&sphere.GetSceneObject());
    }
    scene.Box("Floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    const auto round = [&] {
        for (SceneObject* o : pooled)
            o->SetActive(false);
        scene.Steps(2);
        for (SceneObject* o : pooled) {
            // All twenty land on one spot just above the floor, so each round also makes
            // overlapping pairs and contacts, not only bodies and shapes.
            o->GetTransform().SetPosition(Vector3(0, 0.3f, 0));
            o->SetActive(true);
        }
        scene.Steps(2);
    };
    // These rounds may still take memory from the system; the readings start after them.
    for (int i = 0; i < 3; ++i)
        round();
    const uint64_t requests = PhysicsWorld::LibraryAllocations();
    const uint64_t system = PhysicsWorld::LibrarySystemAllocations();
    for (int i = 0; i < 5; ++i)
        round();
    // Guards the next check: if the rounds asked for no blocks at all, an unchanged system count
    // would prove nothing.
    EXPECT_GT(PhysicsWorld::LibraryAllocations(), requests) << "the rounds do ask Bullet for blocks";
    EXPECT_EQ(PhysicsWorld::LibrarySystemAllocations(), system);
}
