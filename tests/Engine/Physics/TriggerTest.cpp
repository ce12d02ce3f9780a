#include <gtest/gtest.h>

#include <functional>

#include "PhysicsTestScene.h"

using namespace Engine;
using Testing::ContactProbe;
using Testing::PhysicsScene;

namespace {

// A kinematic ball that code moves around, and trigger volumes of every shape kind around the origin.
struct TriggerRig {
    // The ball is created before the volumes, and PartnerSwitchedOffBeforeItsTurnIsSkipped depends
    // on that order. With radius 0.5 at the origin it overlaps all three from the start: the
    // sphere's centre is 0.5 away against radii of 1.0 and 0.5.
    TriggerRig() {
        ball = &scene.Sphere("Ball", Vector3(0.0f), 0.5f);
        PhysicsScene::Body(*ball, true);
        box = &scene.Box("BoxVolume", Vector3(0.0f), Vector3(2.0f), true);
        sphere = &scene.Sphere("SphereVolume", Vector3(0.5f, 0.0f, 0.0f), 1.0f, true);
        // This reference hides the member of the same name, hence the this-> below.
        auto& capsule =
            scene.Place("CapsuleVolume", Vector3(-0.5f, 0.0f, 0.0f)).AddComponent<CapsuleCollider>();
        capsule.isTrigger = true;
        this->capsule = &capsule;
    }
    ContactProbe& BallProbe() { return PhysicsScene::Probe(*ball); }
    void MoveBall(const Vector3& p) { ball->GetTransform().SetPosition(p); }

    PhysicsScene scene;
    // These point at components whose objects live in the scene, so a test that destroys such an
    // object must not use its pointer afterwards.
    SphereCollider* ball = nullptr;
    BoxCollider* box = nullptr;
    SphereCollider* sphere = nullptr;
    CapsuleCollider* capsule = nullptr;
};

// Inheriting the rig lets test bodies name its members directly. The rig stays a plain struct, so
// a test can also build several of them in a loop.
class Triggers : public ::testing::Test, public TriggerRig {};

TEST_F(Triggers, BodyInsideThreeVolumesEntersEachOnceStaysEveryStepAndExitsEach) {
    scene.Steps(1);
    EXPECT_EQ(BallProbe().Count("TriggerEnter"), 3);
    EXPECT_EQ(BallProbe().Count("TriggerEnter BoxVolume"), 1);
    EXPECT_EQ(BallProbe().Count("TriggerEnter SphereVolume"), 1);
    EXPECT_EQ(BallProbe().Count("TriggerEnter CapsuleVolume"), 1);
    EXPECT_EQ(BallProbe().Count("TriggerStay"), 0) << "no stay in the step of the entry";
    // The casts give the list one element type. Comparing the whole call list also proves that a
    // volume hears nothing from the other volumes.
    for (Collider* volume :
         {static_cast<Collider*>(box), static_cast<Collider*>(sphere), static_cast<Collider*>(capsule)})
        EXPECT_EQ(PhysicsScene::Probe(*volume).calls, std::vector<std::string>{"TriggerEnter Ball"});

    // Three volumes over four steps give the ball 12 stays, while one volume sees 4.
    scene.Steps(4);
    EXPECT_EQ(BallProbe().Count("TriggerStay"), 12);
    EXPECT_EQ(PhysicsScene::Probe(*box).Count("TriggerStay Ball"), 4);
    EXPECT_EQ(BallProbe().Count("TriggerExit"), 0);

    // The ball now spans x from 9.5 to 10.5, far past the sphere volume, which reaches furthest,
    // to 1.5.
    MoveBall(Vector3(10.0f, 0.0f, 0.0f));
    scene.Steps(1);
    EXPECT_EQ(BallProbe().Count("TriggerExit"), 3);
    EXPECT_EQ(PhysicsScene::Probe(*capsule).Count("TriggerExit Ball"), 1);
    scene.Steps(3);
    // 3 enters, 12 stays and 3 exits make 18 calls; an extra call of another kind would show in
    // the total too.
    EXPECT_EQ(BallProbe().calls.size(), 3u + 12u + 3u) << "nothing after the exits";
}

TEST_F(Triggers, LeavingOneVolumeExitsOnlyThatOne) {
    // The first step brings the enters and the second the first stays; clearing after them leaves
    // just the calls caused by the move.
    scene.Steps(2);
    BallProbe().Clear();
    // The capsule volume spans x in [-1, 0]; the box [-1, 1]; the sphere [-0.5, 1.5].
    MoveBall(Vector3(1.3f, 0.0f, 0.0f));
    // At x 1.3 the ball covers [0.8, 1.8]: it still overlaps the box up to 1 and the sphere up to
    // 1.5, but is clear of the capsule. That gives one exit and two stays.
    scene.Steps(1);
    EXPECT_EQ(BallProbe().Count("TriggerExit CapsuleVolume"), 1);
    EXPECT_EQ(BallProbe().Count("TriggerExit"), 1);
    EXPECT_EQ(BallProbe().Count("TriggerStay"), 2);
}

TEST(TriggerSwitch, SwitchedOffColliderLeavesWithoutExitAndReturnsWithANewEnter) {
    struct Case {
        const char* name;
        std::function<void(TriggerRig&)> off;
        // Null where the change can't be undone, as for the destroyed ball; the loop then ends
        // that case early.
        std::function<void(TriggerRig&)> on;
    };
    const Case cases[] = {
        {"ball collider disabled", [](TriggerRig& t) { t.ball->SetEnabled(false); },
         [](TriggerRig& t) { t.ball->SetEnabled(true); }},
        {"ball object deactivated", [](TriggerRig& t) { t.ball->GetSceneObject().SetActive(false); },
         [](TriggerRig& t) { t.ball->GetSceneObject().SetActive(true); }},
        {"volume collider disabled", [](TriggerRig& t) { t.box->SetEnabled(false); },
         [](TriggerRig& t) { t.box->SetEnabled(true); }},
        {"volume object deactivated", [](TriggerRig& t) { t.box->GetSceneObject().SetActive(false); },
         [](TriggerRig& t) { t.box->GetSceneObject().SetActive(true); }},
        {"ball object destroyed", [](TriggerRig& t) { t.ball->GetSceneObject().Destroy(); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig per case keeps a switched-off or destroyed part from leaking into the next
        // one.
        TriggerRig t;
        t.scene.Steps(2);
        ContactProbe& volume = PhysicsScene::Probe(*t.box);
        ContactProbe& ball = t.BallProbe();
        ball.Clear();
        volume.Clear();
        c.off(t);
        t.scene.Steps(3);
        EXPECT_EQ(volume.Count("TriggerExit"), 0);
        EXPECT_EQ(volume.Count("TriggerStay"), 0);
        // This must come before the ball's probe is read again: in the destroyed case that probe
        // went with its object, while the volume's probe is still there.
        if (!c.on) continue;
        EXPECT_EQ(ball.Count("TriggerExit"), 0);
        c.on(t);
        t.scene.Steps(1);
        // One enter and nothing else: the contact starts over, and no late exit for the old one is
        // delivered.
        EXPECT_EQ(volume.calls, std::vector<std::string>{"TriggerEnter Ball"});
    }
}

TEST_F(Triggers, ColliderSwitchedOffInAnEnterGetsNoMoreCallsForThatContact) {
    // Like a detector that fires once: the volume switches its collider off when the ball enters.
    PhysicsScene::Probe(*box).onTriggerEnter = [this](ContactProbe&, Collider&) { box->SetEnabled(false); };
    scene.Steps(3);
    EXPECT_EQ(PhysicsScene::Probe(*box).calls, std::vector<std::string>{"TriggerEnter Ball"});
    // The ball still hears of the entry that made the volume switch itself off; what ends is the
    // stays and the exit that would have followed.
    EXPECT_EQ(BallProbe().Count("TriggerEnter BoxVolume"), 1);
    EXPECT_EQ(BallProbe().Count("BoxVolume"), 1) << "no stay or exit after the switch";
    EXPECT_EQ(BallProbe().Count("TriggerEnter"), 3);
}

TEST_F(Triggers, PartnerSwitchedOffBeforeItsTurnIsSkipped) {
    // The ball's side of a pair is called first when the ball registered first; it switches the volume off.
    BallProbe().onTriggerEnter = [this](ContactProbe&, Collider& other) {
        // The callback runs for the sphere and the capsule as well, so the box has to be picked
        // out by address.
        if (&other == box) box->SetEnabled(false);
    };
    scene.Steps(2);
    EXPECT_TRUE(PhysicsScene::Probe(*box).calls.empty());
    // The single call is the enter that did the switching. The second step adds no stay for it.
    EXPECT_EQ(BallProbe().Count("BoxVolume"), 1);
}

TEST(TriggerPairs, NeedABodyOnOneSide) {
    PhysicsScene scene;
    auto& volume = scene.Box("Volume", Vector3(0.0f), Vector3(2.0f), true);
    auto& crate = scene.Box("Crate", Vector3(0.0f));
    scene.Steps(2);
    EXPECT_TRUE(PhysicsScene::Probe(volume).calls.empty()) << "static against static reports nothing";
    // Neither object moves, yet the overlap that was ignored so far is reported as an enter on the
    // next step once the crate has a body.
    PhysicsScene::Body(crate, true);
    scene.Steps(1);
    EXPECT_EQ(PhysicsScene::Probe(volume).calls, std::vector<std::string>{"TriggerEnter Crate"});
}

TEST(TriggerPairs, DynamicTriggerBodyFliesThroughWhatItTouches) {
    // A bullet: a body whose only collider is a trigger, launched by one step of force.
    PhysicsScene scene;
    auto& enemy = scene.Box("Enemy", Vector3(0.0f, 0.0f, 3.0f));
    auto& shot = scene.Sphere("Shot", Vector3(0.0f), 0.1f, true);
    auto& body = PhysicsScene::Body(shot, false, false);
    body.mass = 0.1f;
    // 25 / 0.1 is an acceleration of 250, and 5 m/s after one step means a step of 0.02 s. The 50
    // steps below thus last one second and carry the shot about 5 units.
    body.AddForce(Math::Forward * 25.0f); // 5 m/s after one step
    scene.Steps(50);
    // The margin is slightly more than the 0.1 units covered in one step, so it doesn't matter
    // whether the launch step itself already moves the shot.
    EXPECT_NEAR(shot.GetTransform().Position().z, 5.0f, 0.11f) << "not stopped by the box";
    EXPECT_EQ(PhysicsScene::Probe(enemy).Count("TriggerEnter Shot"), 1);
    EXPECT_EQ(PhysicsScene::Probe(shot).Count("TriggerEnter Enemy"), 1);
    EXPECT_EQ(PhysicsScene::Probe(shot).Count("TriggerExit Enemy"), 1);
    EXPECT_EQ(PhysicsScene::Probe(shot).Count("Collision"), 0);
}

TEST(TriggerPairs, ChildColliderReportsToItsObjectAndToTheBodyOnTheParent) {
    PhysicsScene scene;
    SceneObject& player = scene.Place("Player", Vector3(0.0f));
    auto& body = player.AddComponent<Rigidbody>();
    body.isKinematic = true;
    SceneObject& hitbox = scene.CreateObject("Hitbox", &player.GetTransform());
    // The player made by Place already has a probe; this child comes from CreateObject and needs
    // its own.
    hitbox.AddComponent<ContactProbe>();
    hitbox.AddComponent<SphereCollider>();
    auto& pickup = scene.Box("Pickup", Vector3(0.0f), Vector3(1.0f), true);
    scene.Steps(1);
    EXPECT_EQ(PhysicsScene::Probe(player).calls, std::vector<std::string>{"TriggerEnter Pickup"});
    EXPECT_EQ(PhysicsScene::Probe(hitbox).calls, std::vector<std::string>{"TriggerEnter Pickup"});
    // The volume is told about the object that holds the collider, not the parent that holds the
    // body, and it is told once although two objects hear on the other side.
    EXPECT_EQ(PhysicsScene::Probe(pickup).calls, std::vector<std::string>{"TriggerEnter Hitbox"});
    EXPECT_EQ(hitbox.GetComponent<SphereCollider>()->AttachedRigidbody().Get(), &body);
}

TEST(TriggerPairs, OnlyActiveEnabledComponentsHearAndExceptionsAreLogged) {
    PhysicsScene scene;
    auto& volume = scene.Box("Volume", Vector3(0.0f), Vector3(2.0f), true);
    auto& quiet = volume.GetSceneObject().AddComponent<ContactProbe>();
    quiet.SetEnabled(false);
    auto& thrower = volume.GetSceneObject().AddComponent<ContactProbe>();
    thrower.onTriggerEnter = [](ContactProbe&, Collider&) { throw std::runtime_error("boom"); };
    auto& ball = scene.Sphere("Ball", Vector3(0.0f));
    PhysicsScene::Body(ball, true);
    scene.Steps(2);
    EXPECT_TRUE(quiet.calls.empty());
    EXPECT_EQ(thrower.Count("TriggerEnter"), 1);
    EXPECT_TRUE(scene.Logged(LogLevel::Error, "OnOverlapBegin"));
    EXPECT_EQ(PhysicsScene::Probe(volume).Count("TriggerStay"), 1) << "the step goes on after the exception";
}

} // namespace
