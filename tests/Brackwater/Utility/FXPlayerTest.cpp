// The effect player: each play copies its particle template under the level container, placed as asked;
// copies go with their particle system's stop action or with the next level load.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Brackwater/Utility/FXPlayer.h"
#include "Engine/Math/Math.h"
#include "Engine/Render/ParticleSystem.h"
#include "SpineFixture.h"

using Brackwater::Utility::FXPlayer;

namespace {

class EffectPlayer : public ::testing::Test, public Testing::SpineFixture {
protected:
    EffectPlayer() {
        Build(1);
        scene.Step(); // the first level is built under the container
        effect->root.name = "Burst";
        effect->root.rotation = Engine::Math::Euler(-90.0f, 0.0f, 0.0f);
        effect->root.Add<Engine::ParticleSystem>([](Engine::ParticleSystem& p, Engine::CopyContext&) {
            p.loop = false;
            p.duration = 0.1f;
            p.rateOverTime = 0;
            p.bursts = {{0.0f, 5}};
            p.startLifetime = 0.5f;
            p.stopAction = Engine::ParticleStopAction::Destroy;
        });
        player.fx = Engine::TemplateRef<Engine::ParticleSystem>(effect);
    }

    // The effect copies now under the container (the level is the other child).
    std::vector<Engine::SceneObject*> Copies() {
        std::vector<Engine::SceneObject*> copies;
        for (int i = 0; i < Thrash().ChildCount(); ++i) {
            Engine::SceneObject& child = Thrash().GetChild(i).GetSceneObject();
            if (child.Name() == "Burst" && !child.IsDestroying()) copies.push_back(&child);
        }
        return copies;
    }

    std::shared_ptr<Engine::Template> effect = std::make_shared<Engine::Template>("Burst");
    FXPlayer player;
};

bool SameRotation(const Engine::Quaternion& a, const Engine::Quaternion& b) {
    return std::abs(glm::dot(a, b)) > 0.9999f;
}

} // namespace

TEST_F(EffectPlayer, EachFormCopiesTheEffectUnderTheContainerWhereAsked) {
    Engine::Transform& spot = scene.CreateObject("Spot").GetTransform();
    spot.SetPosition({1.0f, 2.0f, 3.0f});
    spot.SetRotation(Engine::Math::Euler(0.0f, 90.0f, 0.0f));
    const Engine::Quaternion tilted = Engine::Math::Euler(0.0f, 0.0f, 45.0f);
    struct Case {
        const char* form;
        std::function<void()> play;
        Engine::Vector3 position;
        Engine::Quaternion rotation;
    };
    const Case cases[] = {
        {"at a transform", [&] { player.PlayFX(spot); }, {1.0f, 2.0f, 3.0f}, spot.Rotation()},
        {"at a position and rotation",
         [&] {
             player.PlayFX({4.0f, 0.0f, -1.0f}, tilted);
         },
         {4.0f, 0.0f, -1.0f},
         tilted},
        {"at a position",
         [&] {
             player.PlayFX({0.0f, 5.0f, 0.0f});
         },
         {0.0f, 5.0f, 0.0f},
         effect->root.rotation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        const size_t before = Copies().size();
        c.play();
        ASSERT_EQ(Copies().size(), before + 1) << "a fresh copy each play";
        Engine::Transform& copy = Copies().back()->GetTransform();
        EXPECT_LT(glm::distance(copy.Position(), c.position), 1e-4f);
        EXPECT_TRUE(SameRotation(copy.Rotation(), c.rotation));
    }
    scene.Step();
    for (Engine::SceneObject* copy : Copies())
        EXPECT_GT(copy->GetComponent<Engine::ParticleSystem>()->ParticleCount(), 0) << "plays as it exists";

    Levels().LoadLevel();
    scene.Step();
    EXPECT_TRUE(Copies().empty()) << "a level load clears the container";
    EXPECT_EQ(Thrash().ChildCount(), 1) << "only the new level";
}

TEST_F(EffectPlayer, ACopyGoesWithItsParticleSystemsStop) {
    player.PlayFX({0.0f, 0.0f, 0.0f});
    ASSERT_EQ(Copies().size(), 1u);
    scene.Run(0.3f);
    EXPECT_EQ(Copies().size(), 1u) << "its particles are still alive";
    scene.Run(0.5f);
    EXPECT_TRUE(Copies().empty());
    EXPECT_EQ(Thrash().ChildCount(), 1) << "the level stays";
}

TEST_F(EffectPlayer, WithoutAnEffectEveryFormDoesNothing) {
    player.fx = {};
    scene.ClearLog();
    player.PlayFX(scene.CreateObject("Spot").GetTransform());
    player.PlayFX({1.0f, 0.0f, 0.0f}, Engine::Quaternion(1, 0, 0, 0));
    player.PlayFX({1.0f, 0.0f, 0.0f});
    EXPECT_EQ(Thrash().ChildCount(), 1);
    EXPECT_TRUE(scene.LogLines().empty()) << scene.Dump(Engine::LogLevel::Info);
}
