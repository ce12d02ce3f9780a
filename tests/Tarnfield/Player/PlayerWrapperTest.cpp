#include <string>
#include <typeinfo>

#include "PlayerFixture.h"

using Tarnfield::EconomyController;
using Tarnfield::Player::AnimatorController;
using Tarnfield::Player::FireController;
using Tarnfield::Player::PlayerHealthController;
using Tarnfield::Player::PlayerMovement;
using Tarnfield::Player::PlayerWrapper;

namespace {

class PlayerRoot : public Testing::PlayerFixture {};

std::string Kinds(const Engine::SceneObject& object) {
    std::string text;
    for (const auto& c : object.Components()) {
        const Engine::Component& component = *c;
        const char* name = typeid(component) == typeid(EconomyController)        ? "EconomyController"
                           : typeid(component) == typeid(PlayerHealthController) ? "PlayerHealthController"
                           : typeid(component) == typeid(FireController)         ? "FireController"
                           : typeid(component) == typeid(AnimatorController)     ? "AnimatorController"
                           : typeid(component) == typeid(Engine::Rigidbody)      ? "Rigidbody"
                           : typeid(component) == typeid(PlayerMovement)         ? "PlayerMovement"
                           : typeid(component) == typeid(PlayerWrapper)          ? "PlayerWrapper"
                                                                                 : nullptr;
        if (name) text += (text.empty() ? "" : " ") + std::string(name);
    }
    return text;
}

} // namespace

TEST_F(PlayerRoot, BringsTheCharactersComponentsAndHandsThemOut) {
    BuildGame();
    const Engine::SceneObject& object = player->GetSceneObject();
    EXPECT_EQ(Kinds(object),
              "EconomyController PlayerHealthController FireController AnimatorController Rigidbody "
              "PlayerMovement PlayerWrapper");
    EXPECT_EQ(player->FireController(), object.GetComponent<FireController>().Get());
    EXPECT_EQ(player->PlayerMovement(), object.GetComponent<PlayerMovement>().Get());
    EXPECT_EQ(player->AnimatorController(), object.GetComponent<AnimatorController>().Get());
    EXPECT_EQ(player->EconomyController(), object.GetComponent<EconomyController>().Get());
    EXPECT_EQ(player->PlayerHealthController(), object.GetComponent<PlayerHealthController>().Get());
    EXPECT_TRUE(player->PlayerMovement());
}

// Added from code to a live object, each companion is created before the wrapper is attached; the
// movement finds the wrapper and the animator at first use instead.
TEST_F(PlayerRoot, AddedToALiveObjectTheCharacterStillWalks) {
    Build(1);
    joystick = &MakeJoystick();
    Brackwater::Manager::GameManager::Instance()->joystick = *joystick;
    Engine::SceneObject& object = scene.CreateObject("Player");
    Engine::SceneObject& model = scene.CreateObject("Model", &object.GetTransform());
    animator = &model.AddComponent<Engine::Animator>();
    animator->SetController(Testing::PlayerAnimatorAsset());
    player = &object.AddComponent<PlayerWrapper>();
    body = object.GetComponent<Engine::Rigidbody>().Get();
    body->useGravity = false;
    scene.Step(Step);

    HoldFor({0, 1}, 0.1f);
    EXPECT_NEAR(body->Velocity().z, 3.0f, 1e-4f);
    EXPECT_TRUE(IsWalking());
    EXPECT_NEAR(WalkingSpeed(), 0.6f, 1e-5f);
}
