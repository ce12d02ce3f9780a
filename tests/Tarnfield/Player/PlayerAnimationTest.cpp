#include <string>

#include "PlayerFixture.h"

#include "Brackwater/Manager/AnimatorParameters.h"
#include "Brackwater/Manager/LevelManager.h"

using Brackwater::Manager::AnimatorParameters;
using Brackwater::Manager::LevelManager;
using Engine::LogLevel;

namespace {
class PlayerAnimation : public Testing::PlayerFixture {};
} // namespace

TEST(AnimatorParameters, EachIdIsTheAnimatorsIdOfItsName) {
    const std::pair<int32_t, const char*> table[] = {
        {AnimatorParameters::Triggers::Walk, "Walk"},
        {AnimatorParameters::Triggers::Run, "Run"},
        {AnimatorParameters::Triggers::Die, "Die"},
        {AnimatorParameters::Bools::IsWalking, "IsWalking"},
        {AnimatorParameters::Bools::IsFiring, "IsFiring"},
        {AnimatorParameters::Bools::IsDead, "IsDead"},
        {AnimatorParameters::Floats::WalkingSpeed, "WalkingSpeed"},
    };
    for (auto [id, name] : table)
        EXPECT_EQ(id, Engine::Animator::ParameterId(name)) << name;
}

TEST_F(PlayerAnimation, ALevelLoadClearsTheDeathFlag) {
    BuildGame();
    scene.Step(Step);
    animator->SetBool("IsDead", true); // as the player's death leaves it
    LevelManager::StopLevel(false);
    scene.Step(Step);
    EXPECT_TRUE(animator->GetBool("IsDead")) << "through the failure screen";
    Levels().LoadLevel(false);
    EXPECT_FALSE(animator->GetBool("IsDead"));
    EXPECT_EQ(scene.CountLogged(LogLevel::Warning, "Animator"), 0) << scene.Dump(LogLevel::Warning);
}

TEST_F(PlayerAnimation, TheAnimatorIsTheFirstOnTheCharacterOrItsActiveDescendants) {
    BuildGame();
    scene.Step(Step);
    auto controller = player->AnimatorController();
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->Animator().Get(), animator) << "on the child model";

    // A model switched off ahead of the live one is passed over.
    Engine::SceneObject& hidden = scene.CreateObject("Hidden", &PlayerTransform());
    hidden.AddComponent<Engine::Animator>();
    hidden.SetActive(false);
    hidden.GetTransform().SetSiblingIndex(0);

    // The model is swapped: the controller and the movement both find the new animator.
    animator->GetSceneObject().Destroy();
    scene.Step(Step);
    Engine::SceneObject& model = scene.CreateObject("NewModel", &PlayerTransform());
    animator = &model.AddComponent<Engine::Animator>();
    animator->SetController(Testing::PlayerAnimatorAsset());
    EXPECT_EQ(controller->Animator().Get(), animator);

    HoldFor({0, 1}, 0.1f);
    EXPECT_TRUE(IsWalking()) << "the movement writes to the new animator";
    EXPECT_NEAR(WalkingSpeed(), 0.6f, 1e-5f);
}

TEST_F(PlayerAnimation, ACharacterWithoutAnAnimatorStillMoves) {
    BuildGame();
    scene.Step(Step);
    animator->GetSceneObject().Destroy();
    animator = nullptr;
    scene.Step(Step);
    HoldFor({1, 0}, 0.1f);
    EXPECT_NEAR(body->Velocity().x, 3.0f, 1e-4f);
    LevelManager::StopLevel(true);
    Levels().LoadLevel(false);
    EXPECT_EQ(scene.CountLogged(LogLevel::Error, ""), 0) << scene.Dump(LogLevel::Error);
}
