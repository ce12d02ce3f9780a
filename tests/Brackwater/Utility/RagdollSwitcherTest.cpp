// The switch from an animated body to its ragdoll: the pose taken over, the bodies swapped, the own
// colliders off, the push per level of the hierarchy, the ragdoll gone two seconds later, and a ragdoll
// whose shape differs from the animated body.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Brackwater/Utility/RagdollSwitcher.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Math.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Harness/TestScene.h"

using Brackwater::Utility::RagdollSwitcher;
using Engine::LogLevel;
using Engine::Ref;
using Engine::SceneObject;
using Engine::Vector3;

namespace {

constexpr float Step = 0.02f; // one physics step
constexpr float Mass = 2.0f;

class RagdollSwitcherTest : public ::testing::Test {
protected:
    // A character at x = `x`: its own trigger and solid collider, an animated body of a torso, an arm with
    // its shape and a hip with a leg, and a hidden ragdoll of the same shape whose hip has no body.
    RagdollSwitcher& MakeCharacter(float x, bool sameShape = true) {
        character = &scene.CreateObject("Character");
        character->GetTransform().SetPosition(Vector3(x, 0, 0));
        character->AddComponent<Engine::SphereCollider>().isTrigger = true;
        character->AddComponent<Engine::BoxCollider>();
        model = &Child(*character, "Model", Vector3(0));
        Child(*model, "Torso", Vector3(0, 1.2f, 0));
        Child(Child(*model, "Arm", Vector3(0.4f, 1.5f, 0)), "Shape", Vector3(0, -0.3f, 0));
        Child(Child(*model, "Hip", Vector3(0.15f, 0.8f, 0)), "Leg", Vector3(0, -0.4f, 0));
        // The animated pose: the arm raised forward, the leg swung back.
        model->GetTransform().Find("Arm")->SetLocalRotation(Engine::Math::Euler(-80, 0, 0));
        model->GetTransform().Find("Hip/Leg")->SetLocalRotation(Engine::Math::Euler(30, 0, 0));

        ragdoll = &Child(*character, "Ragdoll", Vector3(0));
        Bone(Child(*ragdoll, "Torso", Vector3(0, 1.0f, 0)));
        Child(Bone(Child(*ragdoll, "Arm", Vector3(0.5f, 1.0f, 0))), "Shape", Vector3(0));
        Bone(Child(Child(*ragdoll, "Hip", Vector3(0.1f, 0.5f, 0)), "Leg", Vector3(0)));
        if (!sameShape) Child(*ragdoll, "Tail", Vector3(0, 0.5f, -0.3f));
        ragdoll->SetActive(false);

        RagdollSwitcher& switcher = character->AddComponent<RagdollSwitcher>();
        switcher.animatedBody = Ref<SceneObject>(model);
        switcher.ragdollBody = Ref<SceneObject>(ragdoll);
        return switcher;
    }
    SceneObject& Child(SceneObject& parent, const std::string& name, Vector3 local) {
        SceneObject& o = scene.CreateObject(name, &parent.GetTransform());
        o.GetTransform().SetLocalPosition(local);
        return o;
    }
    SceneObject& Bone(SceneObject& o) {
        o.AddComponent<Engine::SphereCollider>().radius = 0.1f;
        Engine::Rigidbody& body = o.AddComponent<Engine::Rigidbody>();
        body.mass = Mass;
        body.useGravity = false;
        return o;
    }
    Engine::Rigidbody& BodyOf(const char* path) const {
        return *ragdoll->GetTransform().Find(path)->GetSceneObject().GetComponent<Engine::Rigidbody>();
    }
    // The force a body received in the last step, from the velocity it gained.
    static Vector3 ForceOn(const Engine::Rigidbody& body) { return body.Velocity() * (Mass / Step); }
    bool CollidersOn() const {
        for (auto& c : character->GetComponents<Engine::Collider>())
            if (c->Enabled()) return true;
        return false;
    }

    Testing::TestScene scene;
    SceneObject* character = nullptr;
    SceneObject* model = nullptr;
    SceneObject* ragdoll = nullptr;
};

bool Near(const Vector3& a, const Vector3& b, float tolerance = 1e-2f) {
    return Engine::Math::Approximately(a, b, tolerance);
}

} // namespace

// The ragdoll takes the animated pose bone for bone, replaces the animated body, the character's own
// colliders go off, every body is pushed with exactly the force of equal bounds (the leg below a hip
// without a body too), and the ragdoll is gone two seconds after the switch.
TEST_F(RagdollSwitcherTest, TheRagdollTakesOverPushedAndIsGoneTwoSecondsLater) {
    RagdollSwitcher& switcher = MakeCharacter(3.0f);
    switcher.forceMin = {10, 20, -30};
    switcher.forceMax = {10, 20, -30};
    scene.Step(Step);
    ASSERT_TRUE(CollidersOn());

    switcher.TurnOnRagdoll();
    EXPECT_FALSE(model->ActiveSelf());
    EXPECT_TRUE(ragdoll->ActiveSelf());
    EXPECT_FALSE(CollidersOn());
    for (const char* bone : {"Torso", "Arm", "Arm/Shape", "Hip", "Hip/Leg"}) {
        SCOPED_TRACE(bone);
        const Engine::Transform& from = *model->GetTransform().Find(bone);
        const Engine::Transform& to = *ragdoll->GetTransform().Find(bone);
        EXPECT_TRUE(Near(to.Position(), from.Position(), 1e-4f));
        EXPECT_LT(Engine::Math::Angle(to.Rotation(), from.Rotation()), 0.01f);
    }
    EXPECT_TRUE(scene.LogLines().empty()) << scene.Dump(LogLevel::Error);

    scene.Step(Step);
    for (const char* bone : {"Torso", "Arm", "Hip/Leg"})
        EXPECT_TRUE(Near(ForceOn(BodyOf(bone)), Vector3(10, 20, -30))) << bone;
    scene.Step(Step);
    EXPECT_TRUE(Near(ForceOn(BodyOf("Torso")), Vector3(10, 20, -30))) << "a force, not a lasting push";

    for (int i = 0; i < 97; ++i)
        scene.Step(Step);
    EXPECT_TRUE(ragdoll->ActiveSelf()) << "1.98 s after the switch";
    scene.Step(Step);
    scene.Step(Step);
    EXPECT_FALSE(ragdoll->ActiveSelf()) << "2.02 s after the switch";
    EXPECT_FALSE(model->ActiveSelf()) << "one-way";
}

// Bounds are drawn per axis, lower inclusive and upper exclusive; the bodies among the children of one
// object share one draw, and the next level down draws again.
TEST_F(RagdollSwitcherTest, EachLevelDrawsOneForceWithinTheBounds) {
    bool legDiffered = false;
    bool lowerDrawn = false;
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        RagdollSwitcher& switcher = MakeCharacter(4.0f * static_cast<float>(i));
        switcher.forceMin = {-2, 0, 5};
        switcher.forceMax = {2, 3, 6};
        scene.Step(Step);
        switcher.TurnOnRagdoll();
        scene.Step(Step);
        const Vector3 top = ForceOn(BodyOf("Torso"));
        const Vector3 leg = ForceOn(BodyOf("Hip/Leg"));
        EXPECT_TRUE(Near(ForceOn(BodyOf("Arm")), top)) << "siblings share the draw";
        for (const Vector3& f : {top, leg}) {
            EXPECT_NEAR(f.x, std::round(f.x), 1e-2f);
            EXPECT_NEAR(f.y, std::round(f.y), 1e-2f);
            EXPECT_GE(std::round(f.x), -2.0f);
            EXPECT_LE(std::round(f.x), 1.0f);
            EXPECT_GE(std::round(f.y), 0.0f);
            EXPECT_LE(std::round(f.y), 2.0f);
            EXPECT_NEAR(f.z, 5.0f, 1e-2f);
            lowerDrawn = lowerDrawn || std::round(f.x) == -2.0f;
        }
        legDiffered = legDiffered || !Near(leg, top);
    }
    EXPECT_TRUE(legDiffered) << "the leg's level never drew a force of its own";
    EXPECT_TRUE(lowerDrawn) << "the lower bound is part of the range";
}

// Led away from a shooter, the drawn x is the push straight away from it across the ground and z the push
// to its side; a shooter that is not in the scene leaves the world axes.
TEST_F(RagdollSwitcherTest, APushLedAwayFromTheShooterGoesStraightAwayFromIt) {
    struct Case {
        const char* name;
        Vector3 shooter;
        Vector3 force; // expected, from bounds x 50, y 20, z 10; the shooter relative to the character
    };
    const Case cases[] = {
        {"shooter behind (-z)", {0, 3, -5}, {10, 20, 50}},
        {"shooter to the right (+x)", {5, 0, 0}, {-50, 20, 10}},
        {"no shooter of that name", {}, {50, 20, 10}},
    };
    float x = 0.0f; // each case's character stands 20 m beyond the last one
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 20.0f;
        RagdollSwitcher& switcher = MakeCharacter(x);
        switcher.forceMin = switcher.forceMax = {50, 20, 10};
        const std::string shooter = "Shooter " + std::to_string(static_cast<int>(x));
        if (std::string_view(c.name) != "no shooter of that name")
            scene.CreateObject(shooter).GetTransform().SetPosition(c.shooter + Vector3(x, 0, 0));
        switcher.pushAwayFrom = shooter;
        scene.Step(Step);
        switcher.TurnOnRagdoll();
        scene.Step(Step);
        EXPECT_TRUE(Near(ForceOn(BodyOf("Torso")), c.force))
            << ForceOn(BodyOf("Torso")).x << " " << ForceOn(BodyOf("Torso")).z;
    }
}

// A ragdoll with one bone more than the animated body: the pose copy logs its line and poses nothing, and
// the switch goes on all the same.
TEST_F(RagdollSwitcherTest, ARagdollOfAnotherShapeIsSwitchedUnposed) {
    RagdollSwitcher& switcher = MakeCharacter(0.0f, false);
    switcher.forceMin = switcher.forceMax = {0, 50, 0};
    const Vector3 torso = ragdoll->GetTransform().Find("Torso")->Position();
    scene.Step(Step);

    switcher.TurnOnRagdoll();
    EXPECT_EQ(
        scene.CountLogged(LogLevel::Error,
                          "Source and Destination do not have same child count! Source: 3 Destination:4"),
        1)
        << scene.Dump(LogLevel::Error);
    EXPECT_EQ(ragdoll->GetTransform().Find("Torso")->Position(), torso);
    EXPECT_FALSE(model->ActiveSelf());
    EXPECT_TRUE(ragdoll->ActiveSelf());
    EXPECT_FALSE(CollidersOn());
    scene.Step(Step);
    EXPECT_TRUE(Near(ForceOn(BodyOf("Torso")), Vector3(0, 50, 0)));
    scene.Run(2.1f);
    EXPECT_FALSE(ragdoll->ActiveSelf());
}
