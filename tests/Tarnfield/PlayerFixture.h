// A scene with the framework's managers, an on-screen joystick that the test's finger steers, and the
// player character: PlayerWrapper with its companions on a real rigid body, its animator on a child model.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Brackwater/SpineFixture.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Animation/AnimatorStateMachine.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Transform.h"
#include "Engine/Input/Pointer.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Joystick.h"
#include "Engine/UI/RectTransform.h"
#include "Tarnfield/Player/PlayerWrapper.h"

namespace Testing {

// The player's animator asset: the parameters the player components write, and an idle and a run state
// that follow "IsWalking".
inline std::shared_ptr<const Engine::AnimatorStateMachine> PlayerAnimatorAsset() {
    auto machine = std::make_shared<Engine::AnimatorStateMachine>("Player Animator");
    machine->AddBool("IsWalking");
    machine->AddBool("IsFiring");
    machine->AddBool("IsDead");
    machine->AddFloat("WalkingSpeed");
    machine->AddState("Idle");
    machine->AddState("Run");
    machine->AddTransition("Idle", "Run").If("IsWalking");
    machine->AddTransition("Run", "Idle").IfNot("IsWalking");
    return machine;
}

class PlayerFixture : public ::testing::Test, public SpineFixture {
protected:
    // A fixed joystick over the lower half of a 1080 x 1920 screen, full deflection 100 pixels from its
    // centre; the finger's position is given as a direction.
    static constexpr float HandleRange = 100.0f;
    const Engine::Vector2 joystickCentre{540.0f, 480.0f};

    PlayerFixture() { Engine::Screen::SetSize(1080, 1920); }

    // Managers with one level, the joystick, then the player. Nothing has run yet.
    void BuildGame(bool startLevelAuto = true) {
        Build(1, startLevelAuto);
        joystick = &MakeJoystick();
        Brackwater::Manager::GameManager::Instance()->joystick = *joystick;
        player = &MakePlayer();
    }

    Engine::Joystick& MakeJoystick() {
        Engine::SceneObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<Engine::Canvas>();
        Engine::SceneObject& area = scene.CreateObject("Joystick", &canvas.GetTransform());
        area.SetActive(false);
        auto& rect = area.AddComponent<Engine::RectTransform>();
        rect.anchorMin = {0, 0};
        rect.anchorMax = {1, 0.5f};
        rect.sizeDelta = {0, 0};
        rect.SetAnchoredPosition({0, 0});
        auto& stick = area.AddComponent<Engine::Joystick>();
        stick.mode = Engine::JoystickMode::Fixed;
        stick.handleRange = HandleRange;
        stick.deadZone = 0.1f;
        area.SetActive(true);
        return stick;
    }

    // Built switched off and switched on whole, as a copied template is.
    Tarnfield::Player::PlayerWrapper& MakePlayer() {
        Engine::SceneObject& object = scene.CreateObject("Player");
        object.SetActive(false);
        auto& collider = object.AddComponent<Engine::CapsuleCollider>();
        collider.center = {0, 1, 0};
        Engine::SceneObject& model = scene.CreateObject("Model", &object.GetTransform());
        animator = &model.AddComponent<Engine::Animator>();
        animator->SetController(PlayerAnimatorAsset());
        auto& wrapper = object.AddComponent<Tarnfield::Player::PlayerWrapper>();
        body = object.GetComponent<Engine::Rigidbody>().Get();
        body->useGravity = false;
        body->constraints = Engine::RigidbodyConstraints::FreezeRotation;
        object.SetActive(true);
        return wrapper;
    }

    // One frame of exactly one physics step with the finger down at `direction`, or lifted.
    void Hold(Engine::Vector2 direction) {
        Engine::Pointer::Feed(true, joystickCentre + direction * HandleRange);
        scene.Step(Step);
    }
    void Lift() {
        Engine::Pointer::Feed(false, Engine::Pointer::Position());
        scene.Step(Step);
    }
    void HoldFor(Engine::Vector2 direction, float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += Step)
            Hold(direction);
    }
    void Wait(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += Step)
            scene.Step(Step);
    }

    Engine::Transform& PlayerTransform() { return player->GetTransform(); }
    bool IsWalking() const { return animator->GetBool("IsWalking"); }
    float WalkingSpeed() const { return animator->GetFloat("WalkingSpeed"); }

    static constexpr float Step = 0.02f; // the fixed step: one physics step per frame

    Engine::Joystick* joystick = nullptr;
    Tarnfield::Player::PlayerWrapper* player = nullptr;
    Engine::Rigidbody* body = nullptr;
    Engine::Animator* animator = nullptr;
};

inline void ExpectNear(Engine::Vector3 actual, Engine::Vector3 expected, float tolerance,
                       const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

} // namespace Testing
