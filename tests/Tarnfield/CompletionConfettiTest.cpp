// The shipped scene celebrates a completed level: the level stop raises the completion channel, whose
// listener bursts the game settings' confetti at the character, under the level container.
#include <gtest/gtest.h>

#include <vector>

#include "Brackwater/Manager/GameManager.h"
#include "Brackwater/Manager/LevelManager.h"
#include "Brackwater/RegisterTypes.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Transform.h"
#include "Engine/Registry/EngineTypes.h"
#include "Engine/Render/ParticleSystem.h"
#include "Harness/TestScene.h"
#include "Tarnfield/RegisterTypes.h"

using Brackwater::Manager::LevelManager;

namespace {

class CompletionConfetti : public ::testing::Test {
protected:
    CompletionConfetti() {
        Engine::RegisterEngineTypes();
        Brackwater::RegisterTypes();
        Tarnfield::RegisterTypes();
        Engine::Screen::SetSize(1080, 1920);
        scene.Load(*loader.LoadScene("scene.json"));
        scene.Step(0.02f);
    }

    // The confetti copies now under the container.
    std::vector<Engine::SceneObject*> Confetti() {
        std::vector<Engine::SceneObject*> copies;
        Engine::Transform& thrash = **LevelManager::Thrash;
        for (int i = 0; i < thrash.ChildCount(); ++i) {
            Engine::SceneObject& child = thrash.GetChild(i).GetSceneObject();
            if (child.Name() == "Confetti" && !child.IsDestroying()) copies.push_back(&child);
        }
        return copies;
    }

    Engine::ContentLoader loader{TARNFIELD_CONTENT_DIR};
    Testing::TestScene scene;
};

} // namespace

TEST_F(CompletionConfetti, ACompletedLevelBurstsConfettiThatClearsItself) {
    ASSERT_TRUE(Brackwater::Manager::GameManager::IsPlaying());
    ASSERT_TRUE(Brackwater::Manager::GameManager::GameSettings()->Confetti().fx);
    EXPECT_TRUE(Confetti().empty());

    LevelManager::StopLevel(false);
    EXPECT_TRUE(Confetti().empty()) << "a failure has none";
    LevelManager::StartLevel();
    LevelManager::StopLevel(true);
    ASSERT_EQ(Confetti().size(), 1u);
    Engine::SceneObject& copy = *Confetti().front();
    const Engine::Vector3 player = scene.Find("Player")->GetTransform().Position();
    EXPECT_LT(glm::distance(copy.GetTransform().Position(), player), 1e-4f) << "at the character";
    EXPECT_GT(copy.GetTransform().TransformDirection({0.0f, 0.0f, 1.0f}).y, 0.99f) << "bursting upward";

    scene.Step(0.02f);
    int particles = 0;
    for (const auto& system : copy.GetComponentsInChildren<Engine::ParticleSystem>())
        particles += system->ParticleCount();
    EXPECT_GT(particles, 0);

    // Left alone (no level load), the copy removes itself once its particles are gone.
    EXPECT_TRUE(scene.RunUntil([&] { return Confetti().empty(); }, 3.0f, 50));
    EXPECT_FALSE(scene.Logged(Engine::LogLevel::Error, "")) << scene.Dump(Engine::LogLevel::Error);

    // A level load clears a copy still playing.
    LevelManager::StartLevel();
    LevelManager::StopLevel(true);
    ASSERT_EQ(Confetti().size(), 1u);
    LevelManager::Instance()->LoadLevel(true);
    scene.Step(0.02f);
    EXPECT_TRUE(Confetti().empty());
}
