// Every shipped level can be finished on foot: its finish point is reachable on the level's own navigation
// mesh from the start at the world origin, and the level holds what play needs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Brackwater/Manager/LevelManager.h"
#include "Brackwater/RegisterTypes.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Navigation/NavigationSystem.h"
#include "Engine/Registry/EngineTypes.h"
#include "Harness/TestScene.h"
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
    ASSERT_GE(count, 8) << "at least eight levels ship";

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
    }
}
