// A figure of primitive shapes posed from its animator: limb rotations out for parameters in.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "Engine/Animation/Animator.h"
#include "Engine/Animation/FigurePose.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Math.h"
#include "Harness/TestScene.h"

using namespace Engine;

namespace {

std::shared_ptr<AnimatorStateMachine> PlayerController() {
    auto m = std::make_shared<AnimatorStateMachine>("Player");
    m->AddBool("IsWalking");
    m->AddBool("IsFiring");
    m->AddBool("IsDead");
    m->AddFloat("WalkingSpeed");
    m->AddState("Idle");
    return m;
}

// How far a hanging limb points forward (+Z of the figure), -1..1; 0 at rest.
float Forward(const Transform& limb) {
    return (limb.LocalRotation() * Vector3(0, -1, 0)).z;
}

// A root with the pose (and an animator, unless left out) and four limb objects at rest.
struct Figure {
    explicit Figure(bool withAnimator = true) {
        if (withAnimator) {
            animator = &root.AddComponent<Animator>();
            animator->SetController(PlayerController());
        }
        for (auto [field, name] :
             {std::pair{&FigurePose::leftArm, "LeftArm"}, std::pair{&FigurePose::rightArm, "RightArm"},
              std::pair{&FigurePose::leftLeg, "LeftLeg"}, std::pair{&FigurePose::rightLeg, "RightLeg"}})
            pose.*field = Ref<Transform>(scene.CreateObject(name, &root.GetTransform()).GetTransform());
        root.GetTransform().SetLocalPosition({0, 0.1f, 0});
    }
    Transform& Limb(Ref<Transform> FigurePose::*field) { return *(pose.*field); }

    Testing::TestScene scene;
    SceneObject& root = scene.CreateObject("Figure");
    Animator* animator = nullptr;
    FigurePose& pose = root.AddComponent<FigurePose>();
};

constexpr Ref<Transform> FigurePose::*Limbs[] = {&FigurePose::leftArm, &FigurePose::rightArm,
                                                 &FigurePose::leftLeg, &FigurePose::rightLeg};

// Over a few strides the legs swing opposite each other and each arm opposite its leg; a faster walk
// swings wider and more often; stopping eases every limb back to rest.
TEST(FigurePose, WalkingSwingsLimbsOppositeFasterWithSpeedAndRestsWhenStopped) {
    Figure f;
    f.animator->SetBool("IsWalking", true);
    float lastSwing = 0, lastCrossings = 0;
    for (float speed : {0.3f, 0.6f}) {
        SCOPED_TRACE(speed);
        f.animator->SetFloat("WalkingSpeed", speed);
        f.scene.Run(0.5f);
        float widest = 0;
        int crossings = 0;
        float previous = Forward(f.Limb(&FigurePose::leftLeg));
        for (int frame = 0; frame < 180; ++frame) {
            f.scene.Step();
            const float left = Forward(f.Limb(&FigurePose::leftLeg));
            EXPECT_NEAR(Forward(f.Limb(&FigurePose::rightLeg)), -left, 1e-5f);
            EXPECT_NEAR(Forward(f.Limb(&FigurePose::leftArm)), -left, 1e-5f);
            EXPECT_NEAR(Forward(f.Limb(&FigurePose::rightArm)), left, 1e-5f);
            widest = std::max(widest, std::abs(left));
            if ((left > 0) != (previous > 0)) ++crossings;
            previous = left;
        }
        EXPECT_GT(widest, lastSwing);
        EXPECT_GT(crossings, lastCrossings);
        EXPECT_GE(crossings, 2) << "a stride swings each way";
        lastSwing = widest;
        lastCrossings = static_cast<float>(crossings);
    }
    f.animator->SetBool("IsWalking", false);
    f.scene.Run(0.5f);
    for (auto field : Limbs)
        EXPECT_LT(Math::Angle(f.Limb(field).LocalRotation(), QuaternionIdentity), 1e-3f);
}

TEST(FigurePose, FiringRaisesBothArmsForwardTowardTheWeaponAndLowersThemAfter) {
    Figure f;
    f.animator->SetBool("IsWalking", true);
    f.animator->SetFloat("WalkingSpeed", 0.5f);
    f.animator->SetBool("IsFiring", true);
    f.scene.Run(0.5f);
    const Vector3 left = f.Limb(&FigurePose::leftArm).LocalRotation() * Vector3(0, -1, 0);
    const Vector3 right = f.Limb(&FigurePose::rightArm).LocalRotation() * Vector3(0, -1, 0);
    EXPECT_GT(left.z, 0.9f);
    EXPECT_GT(right.z, 0.9f);
    EXPECT_GT(left.x, 0.1f) << "the left arm reaches in to the middle";
    EXPECT_LT(right.x, -0.1f);
    EXPECT_GT(std::abs(Forward(f.Limb(&FigurePose::leftLeg))), 0.05f) << "the legs keep walking";

    f.animator->SetBool("IsFiring", false);
    f.animator->SetBool("IsWalking", false);
    f.scene.Run(0.5f);
    EXPECT_LT(Math::Angle(f.Limb(&FigurePose::leftArm).LocalRotation(), QuaternionIdentity), 1e-3f);
}

// A weapon authored where the holding hand has it in the firing pose stays in that hand, rigidly, standing,
// walking with a reduced swing of that arm, firing and dead; in the full firing pose it is where it was
// authored.
TEST(FigurePose, AHeldWeaponMovesWithTheHoldingHandInEveryPose) {
    Figure f;
    Transform& arm = f.Limb(&FigurePose::rightArm);
    arm.SetLocalPosition({0.37f, 1.47f, 0});
    f.pose.holdingArm = Ref<Transform>(arm);
    f.pose.holdingArmSwing = 0.25f;
    // The hand 0.55 below the shoulder; the weapon's grip in it, in the firing pose, pointing ahead.
    const Vector3 firingHand = f.root.GetTransform().TransformPoint(
        Vector3(0.37f, 1.47f, 0) +
        Math::Euler(f.pose.firingArmAngle, -f.pose.firingArmInward, 0) * Vector3(0, -0.55f, 0));
    Transform& weapon = f.scene.CreateObject("Weapon").GetTransform();
    weapon.SetPosition(firingHand + Vector3(0, 0.1f, 0));
    f.pose.carried = {Ref<Transform>(weapon)};

    f.scene.Step();
    const Vector3 inHand = arm.InverseTransformPoint(weapon.Position());
    const Quaternion turnInHand = Math::Inverse(arm.Rotation()) * weapon.Rotation();
    auto expectHeld = [&](const char* pose) {
        EXPECT_LT(Math::Distance(arm.InverseTransformPoint(weapon.Position()), inHand), 1e-4f) << pose;
        EXPECT_LT(Math::Angle(Math::Inverse(arm.Rotation()) * weapon.Rotation(), turnInHand), 0.05f) << pose;
    };
    EXPECT_LT(weapon.Position().y, firingHand.y) << "hangs with the arm at rest";
    expectHeld("standing");

    f.animator->SetBool("IsWalking", true);
    f.animator->SetFloat("WalkingSpeed", 0.6f);
    float holding = 0, other = 0;
    for (int frame = 0; frame < 120; ++frame) {
        f.scene.Step();
        holding = std::max(holding, std::abs(Forward(arm)));
        other = std::max(other, std::abs(Forward(f.Limb(&FigurePose::leftArm))));
        if (frame % 20 == 0) expectHeld("walking");
    }
    EXPECT_LT(holding, 0.5f * other) << "the holding arm swings less";

    f.animator->SetBool("IsFiring", true);
    f.scene.Run(0.5f);
    expectHeld("firing");
    EXPECT_LT(Math::Distance(weapon.Position(), firingHand + Vector3(0, 0.1f, 0)), 1e-4f);
    EXPECT_LT(Math::Angle(weapon.Rotation(), QuaternionIdentity), 0.05f) << "pointing ahead, level";

    f.animator->SetBool("IsDead", true);
    f.scene.Run(1.0f);
    expectHeld("dead");
    EXPECT_LT(weapon.Position().y, 0.6f) << "fallen with the figure";
    EXPECT_FALSE(f.scene.Logged(LogLevel::Warning, "FigurePose")) << f.scene.Dump(LogLevel::Warning);
}

// The player dies on a bool, an enemy through a trigger into its "Dead" state; either way the figure
// tips over, lies on the ground at its lying height, and stays so.
TEST(FigurePose, DeadLiesFlatOnTheGroundAndStays) {
    struct Case {
        const char* name;
        std::function<void(Figure&)> die;
    };
    const Case cases[] = {
        {"bool parameter", [](Figure& f) { f.animator->SetBool("IsDead", true); }},
        {"state",
         [](Figure& f) {
             auto m = std::make_shared<AnimatorStateMachine>("Enemy");
             m->AddTrigger("Die");
             m->AddState("Idle");
             m->AddState("Dead", 1.2f, false);
             m->AddAnyStateTransition("Dead").If("Die");
             f.animator->SetController(m);
             f.pose.walkingParameter = f.pose.firingParameter = f.pose.walkingSpeedParameter = "";
             f.pose.deadParameter = "Dead";
             f.scene.Step();
             f.animator->SetTrigger("Die");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Figure figure;
        figure.pose.lieHeight = 0.35f;
        // A weapon held in front, beside the figure under the same (here: no) parent.
        Transform& weapon = figure.scene.CreateObject("Weapon").GetTransform();
        weapon.SetLocalPosition({0, 1.2f, 0.45f});
        figure.pose.carried = {Ref<Transform>(weapon)};
        figure.scene.Run(0.2f);
        EXPECT_NEAR(figure.root.GetTransform().Up().y, 1.0f, 1e-5f) << "standing before";
        c.die(figure);
        figure.scene.Step();
        EXPECT_GT(figure.root.GetTransform().Up().y, 0.5f) << "eased, not dropped at once";
        figure.scene.Run(0.5f);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(figure.root.GetTransform().Up().y, 0.0f, 1e-4f);
            EXPECT_NEAR(figure.root.GetTransform().LocalPosition().y, 0.1f + 0.35f, 1e-5f);
            const Vector3 held = figure.root.GetTransform().LocalToWorld() * Vector4(0, 1.1f, 0.45f, 1);
            EXPECT_LT(Math::Distance(weapon.Position(), held), 1e-4f) << "the weapon falls with the figure";
            figure.scene.Run(3.0f);
        }
        EXPECT_FALSE(figure.scene.Logged(LogLevel::Warning, "FigurePose"))
            << figure.scene.Dump(LogLevel::Warning);
    }
}

TEST(FigurePose, AMissingLimbOrPoseNameIsToleratedWithOneWarningEach) {
    Figure f;
    f.pose.leftArm = {};
    f.pose.firingParameter = "Shooting";
    f.animator->SetBool("IsWalking", true);
    f.animator->SetFloat("WalkingSpeed", 0.5f);
    f.scene.Run(1.0f);
    EXPECT_EQ(f.scene.CountLogged(LogLevel::Warning, "no leftArm"), 1);
    EXPECT_EQ(f.scene.CountLogged(LogLevel::Warning, "'Shooting'"), 1);
    EXPECT_EQ(f.scene.LogLines().size(), 2u) << f.scene.Dump(LogLevel::Warning);
    EXPECT_GT(std::abs(Forward(f.Limb(&FigurePose::rightArm))), 0.05f) << "the other limbs are posed";
}

// Without a speed parameter or an animator (an enemy moved by its agent), the figure walks while it moves
// over the ground.
TEST(FigurePose, WithoutParametersItWalksWhileItMoves) {
    Figure f(false);
    float widest = 0;
    for (int frame = 0; frame < 60; ++frame) {
        f.root.GetTransform().SetPosition(f.root.GetTransform().Position() + Vector3(0, 0, 2.0f / 60));
        f.scene.Step();
        widest = std::max(widest, std::abs(Forward(f.Limb(&FigurePose::leftLeg))));
    }
    EXPECT_GT(widest, 0.3f);
    f.scene.Run(0.5f);
    EXPECT_LT(Math::Angle(f.Limb(&FigurePose::leftLeg).LocalRotation(), QuaternionIdentity), 1e-3f);
}

} // namespace
