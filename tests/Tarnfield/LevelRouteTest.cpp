// Every shipped level can be finished on foot: its finish point is reachable on the level's own navigation
// mesh from the start at the world origin, and the level holds what play needs. Every enemy stands on that
// mesh and can run to the start (and the character to it), and every box can be walked to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Brackwater/Manager/LevelManager.h"
#include "Brackwater/RegisterTypes.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Navigation/NavigationSystem.h"
#include "Engine/Registry/EngineTypes.h"
#include "Harness/TestScene.h"
#include "Tarnfield/Collectable/AmmoBox.h"
#include "Tarnfield/Collectable/HealBox.h"
#include "Tarnfield/Damageable/Enemy/EnemyBase.h"
#include "Tarnfield/FinishArea.h"
#include "Tarnfield/RegisterTypes.h"
#include "Tarnfield/Shop/Shop.h"

TEST(LevelRoutes, EveryShippedLevelsFinishIsReachableFromTheStart) {
    Engine::RegisterEngineTypes();
    Brackwater::RegisterTypes();
    Tarnfield::RegisterTypes();
    Engine::ContentLoader loader(TARNFIELD_CONTENT_DIR);
    auto scene = loader.LoadScene("scene.json");
    // The level list is the level manager's, as shipped.
    int count = 0;
    {
        Testing::TestScene game;
        game.Load(*scene);
        game.Step();
        count = Brackwater::Manager::LevelManager::TotalLevelCount();
    }
    ASSERT_GE(count, 12) << "at least twelve levels ship";

    for (int index = 0; index < count; ++index) {
        const std::string name = "levels/Level-" + std::to_string(index + 1);
        SCOPED_TRACE(name);
        Testing::TestScene scene;
        Engine::SceneObject& level = scene.Instantiate(*loader.LoadTemplate(name));
        scene.Step();
        auto finish = level.GetComponentInChildren<Tarnfield::FinishArea>(true);
        ASSERT_TRUE(finish) << "a finish area";
        EXPECT_TRUE(level.GetComponentInChildren<Tarnfield::Shop::Shop>(true)) << "a shop zone";
        auto* navigation = scene.FindSystem<Engine::NavigationSystem>();
        ASSERT_TRUE(navigation && navigation->HasMesh());
        Engine::Vector3 start;
        ASSERT_TRUE(navigation->SamplePosition(Engine::Vector3(0.0f), 1.0f, start))
            << "the start is on the mesh";
        std::vector<Engine::Vector3> corners;
        ASSERT_TRUE(navigation->CalculatePath(start, finish->FinishPosition(), corners));
        const Engine::Vector3 end = corners.back() - finish->FinishPosition();
        EXPECT_LT(end.x * end.x + end.z * end.z, 0.5f * 0.5f) << "the path ends at the finish point";

        // Walked from the start, the path to a place ends on it (within a body's reach).
        auto reached = [&](const Engine::Vector3& place, float reach) {
            std::vector<Engine::Vector3> way;
            if (!navigation->CalculatePath(start, place, way) || way.empty()) return false;
            const Engine::Vector3 gap = way.back() - place;
            return gap.x * gap.x + gap.z * gap.z < reach * reach;
        };
        auto enemies = level.GetComponentsInChildren<Tarnfield::Damageable::Enemy::EnemyBase>(true);
        EXPECT_GE(enemies.size(), 4u);
        for (const auto& enemy : enemies) {
            const Engine::Vector3 at = enemy->GetTransform().Position();
            SCOPED_TRACE(enemy->GetTransform().Parent()->GetSceneObject().Name() + "/" +
                         enemy->GetSceneObject().Name());
            Engine::Vector3 onMesh;
            EXPECT_TRUE(navigation->SamplePosition(at, 0.5f, onMesh)) << "stands on the mesh";
            EXPECT_TRUE(reached(at, 0.5f)) << "the character can reach it and it the character";
        }
        for (const auto& box : level.GetComponentsInChildren<Tarnfield::Collectable::AmmoBox>(true))
            EXPECT_TRUE(reached(box->GetTransform().Position(), 1.0f)) << box->GetSceneObject().Name();
        // The nook's box lies behind the secret box, whose body closes the way until it is broken.
        for (const auto& box : level.GetComponentsInChildren<Tarnfield::Collectable::HealBox>(true)) {
            if (box->GetSceneObject().Name() == "NookHealBox") continue;
            EXPECT_TRUE(reached(box->GetTransform().Position(), 1.0f)) << box->GetSceneObject().Name();
        }
        EXPECT_EQ(scene.CountLogged(Engine::LogLevel::Error, ""), 0) << scene.Dump(Engine::LogLevel::Error);
    }
}
