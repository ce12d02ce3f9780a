/*
 * Checks contact reporting by letting bodies fall or drive into static boxes and reading what the
 * ContactProbe on each object recorded. A shared fixture drops a ball on a floor; its tests follow
 * the contact from enter through stay to exit, and through a layer pair that is ignored. Two
 * separate tests cover a child collider reporting for its parent's body and a capsule pushed hard
 * against a thin wall.
 */
#include <gtest/gtest.h>

#include "PhysicsTestScene.h"

using namespace Engine;
using Testing::ContactProbe;
using Testing::PhysicsScene;
using Testing::SeenCollision;

namespace {

// Sets its body's velocity every physics step, the way a character controller drives a body.
class Driver : public Component {
public:
    Vector3 velocity{0.0f};
    // Rewriting the velocity each step cancels whatever the last collision did to it, so the wall
    // has to stop the body again every time.
    void OnPhysicsStep() override { GetComponent<Rigidbody>()->SetVelocity(velocity); }
};

class FallingBall : public ::testing::Test {
protected:
    FallingBall() {
        floor = &scene.Box("Floor", Vector3(0.0f, -0.5f, 0.0f), Vector3(10.0f, 1.0f, 10.0f));
        ball = &scene.Sphere("Ball", Vector3(0.0f, 3.0f, 0.0f), 0.5f);
        body = &PhysicsScene::Body(*ball);
    }
    // Returns false if no contact came within 3 seconds. Callers assert on it first, since the
    // recorded collisions are indexed afterwards.
    bool RunUntilEnter() {
        return scene.RunUntil([&] { return PhysicsScene::Probe(*ball).Count("CollisionEnter") > 0; }, 3.0f,
                              50.0f);
    }
    PhysicsScene scene;
    BoxCollider* floor = nullptr;
    SphereCollider* ball = nullptr;
    Rigidbody* body = nullptr;
};

TEST_F(FallingBall, EntersOnceWithARecordSeenFromEachSide) {
    ASSERT_TRUE(RunUntilEnter());
    ContactProbe& ballProbe = PhysicsScene::Probe(*ball);
    ContactProbe& floorProbe = PhysicsScene::Probe(*floor);
    // Comparing the whole list, not a count, also rules out a second enter or an early stay.
    ASSERT_EQ(ballProbe.calls, std::vector<std::string>{"CollisionEnter Floor"});
    ASSERT_EQ(floorProbe.calls, std::vector<std::string>{"CollisionEnter Ball"});

    const SeenCollision& fromBall = ballProbe.collisions[0];
    EXPECT_EQ(fromBall.collider, floor);
    // The floor has no Rigidbody, so only its collider is reported.
    EXPECT_EQ(fromBall.rigidbody, nullptr);
    EXPECT_GE(fromBall.contactCount, 1u);
    EXPECT_GT(fromBall.normal.y, 0.9f) << "from the floor toward the ball";
    EXPECT_NEAR(fromBall.point.y, 0.0f, 0.1f);
    // Fallen 2.5 m: about 7 m/s downward, seen from the ball as the floor coming up.
    EXPECT_GT(fromBall.relativeVelocity.y, 5.0f);

    const SeenCollision& fromFloor = floorProbe.collisions[0];
    EXPECT_EQ(fromFloor.collider, ball);
    EXPECT_EQ(fromFloor.rigidbody, body);
    // The same contact seen from the other side: normal and relative velocity are both reversed
    // for the floor.
    EXPECT_LT(fromFloor.normal.y, -0.9f);
    EXPECT_LT(fromFloor.relativeVelocity.y, -5.0f);
}

TEST_F(FallingBall, RestsWithAStayEveryStepAndExitsWhenLifted) {
    ASSERT_TRUE(RunUntilEnter());
    ContactProbe& probe = PhysicsScene::Probe(*ball);
    // Drops the enter, so the next 50 steps must give exactly 50 stays.
    probe.Clear();
    scene.Steps(50);
    EXPECT_EQ(probe.Count("CollisionStay Floor"), 50);
    EXPECT_EQ(probe.Count("CollisionExit"), 0);
    EXPECT_NEAR(ball->GetTransform().Position().y, 0.5f, 0.02f);

    probe.Clear();
    body->SetPosition(Vector3(0.0f, 5.0f, 0.0f));
    scene.Steps(1);
    EXPECT_EQ(probe.calls, std::vector<std::string>{"CollisionExit Floor"});
    // An exit has no contact points left, so reading one there would be out of range.
    EXPECT_EQ(probe.collisions[0].contactCount, 0u);
}

TEST_F(FallingBall, IgnoredLayerPairFallsThrough) {
    floor->GetSceneObject().SetLayer(Layers::NameToLayer("Ground"));
    ball->GetSceneObject().SetLayer(Layers::NameToLayer("Ragdoll"));
    Physics::IgnoreLayerCollision(Layers::NameToLayer("Ground"), Layers::NameToLayer("Ragdoll"));
    scene.Run(1.5f, 50.0f);
    EXPECT_TRUE(PhysicsScene::Probe(*ball).calls.empty());
    // The floor's top is at 0, where a ball that collided would rest at 0.5.
    EXPECT_LT(ball->GetTransform().Position().y, -2.0f);
}

TEST(Collisions, ChildCollidersOfABodyReportToTheirObjectAndTheBodysObject) {
    PhysicsScene scene;
    scene.Box("Floor", Vector3(0.0f, -0.5f, 0.0f), Vector3(10.0f, 1.0f, 10.0f));
    SceneObject& crate = scene.Place("Crate", Vector3(0.0f, 2.0f, 0.0f));
    crate.AddComponent<Rigidbody>();
    SceneObject& leg = scene.CreateObject("Leg", &crate.GetTransform());
    leg.GetTransform().SetLocalPosition(Vector3(0.0f, -0.5f, 0.0f));
    // The crate and its child each carry a probe, so one touch has to be delivered twice, once to
    // each.
    leg.AddComponent<ContactProbe>();
    leg.AddComponent<BoxCollider>().size = Vector3(1.0f, 0.2f, 1.0f);
    ASSERT_TRUE(
        scene.RunUntil([&] { return PhysicsScene::Probe(crate).Count("CollisionEnter") > 0; }, 3.0f, 50.0f));
    EXPECT_EQ(PhysicsScene::Probe(leg).Count("CollisionEnter Floor"), 1);
    EXPECT_EQ(PhysicsScene::Probe(crate).Count("CollisionEnter Floor"), 1);
    scene.Steps(25);
    // The leg's bottom rests on the floor, so the crate's origin sits 0.6 above it.
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.6f, 0.03f);
}

TEST(Collisions, DrivenCapsuleStopsAtAThinWall) {
    // A character-sized capsule pushed at the wall every step, at walking speed and well beyond it.
    for (float speed : {3.0f, 10.0f, 25.0f}) {
        SCOPED_TRACE(speed);
        PhysicsScene scene;
        auto& wall = scene.Box("Wall", Vector3(5.0f, 1.0f, 0.0f), Vector3(0.2f, 4.0f, 4.0f));
        SceneObject& runner = scene.Place("Runner", Vector3(0.0f, 1.0f, 0.0f));
        auto& capsule = runner.AddComponent<CapsuleCollider>();
        capsule.radius = 0.3f;
        capsule.height = 1.8f;
        auto& body = runner.AddComponent<Rigidbody>();
        body.useGravity = false;
        body.constraints = RigidbodyConstraints::FreezeRotation;
        runner.AddComponent<Driver>().velocity = Vector3(speed, 0.0f, 0.0f);
        scene.Run(2.5f, 50.0f);
        // The wall's centre, less half its thickness and the capsule's radius, gives 4.6.
        const float face = 5.0f - 0.1f - 0.3f;
        EXPECT_NEAR(runner.GetTransform().Position().x, face, 0.05f);
        EXPECT_GE(PhysicsScene::Probe(wall).Count("CollisionEnter Runner"), 1);
    }
}

} // namespace
