// The shipped scene on a test store, and what a finger does on it: the base of the fixtures whose tests play
// the shipped content (its screens, its first level, what it shows in play).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Brackwater/Manager/ActionMode.h"
#include "Brackwater/RegisterTypes.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Transform.h"
#include "Engine/Input/Pointer.h"
#include "Engine/Registry/EngineTypes.h"
#include "Harness/TestScene.h"
#include "Tarnfield/Damageable/Enemy/EnemyBase.h"
#include "Tarnfield/RegisterTypes.h"

namespace Testing {

class ShippedSceneFixture : public ::testing::Test {
protected:
    static constexpr float Step = 0.02f; // one physics step a frame

    // The screen the scene is laid out for, in pixels; a phone's, portrait, by default.
    explicit ShippedSceneFixture(int width = 1080, int height = 1920) {
        Engine::RegisterEngineTypes();
        Brackwater::RegisterTypes();
        Tarnfield::RegisterTypes();
        Engine::Screen::SetSize(width, height);
    }

    // The shipped scene on this test's store, then its first frame.
    void Start() {
        scene.Load(*loader.LoadScene("scene.json"));
        scene.Step(Step);
    }

    // A tap at a point of the screen, in pixels from the bottom left.
    void Tap(Engine::Vector2 at) {
        Engine::Pointer::Feed(true, at);
        scene.Step(Step);
        Engine::Pointer::Feed(false, at);
        scene.Step(Step);
    }

    // A tap on a screen control, at its centre: under the screen canvas a control's position is its point
    // on the screen in pixels.
    void Tap(const std::string& path) {
        const Engine::Vector3 at = scene.Find(path)->GetTransform().Position();
        Tap(Engine::Vector2{at.x, at.y});
    }

    // The home screen's play button, then the fade into the action mode until it clears.
    void Play() {
        Tap("Canvas/HomeUI/ActionButton");
        auto action = scene.FindFirst<Brackwater::Manager::ActionMode>();
        ASSERT_TRUE(action);
        ASSERT_TRUE(scene.RunUntil([&] { return action->IsActive(); }, 1.0f, 50)) << "in play after the fade";
        scene.Run(0.7f, 50); // the fade clears
    }

    // The first level's first enemy group, as copied under the level container.
    std::vector<Tarnfield::Damageable::Enemy::EnemyBase*> FirstGroup() {
        std::vector<Tarnfield::Damageable::Enemy::EnemyBase*> out;
        for (const auto& enemy : scene.FindAll<Tarnfield::Damageable::Enemy::EnemyBase>())
            if (enemy->GetTransform().Parent() &&
                enemy->GetTransform().Parent()->GetSceneObject().Name() == "EnemyGroup-1")
                out.push_back(enemy.Get());
        return out;
    }

    Engine::ContentLoader loader{TARNFIELD_CONTENT_DIR};
    Testing::TestScene scene;
};

} // namespace Testing
