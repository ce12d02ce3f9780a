// The content the game ships loads and plays its first frame.
#include <gtest/gtest.h>

#include "Brackwater/Manager/GameManager.h"
#include "Brackwater/Manager/LevelManager.h"
#include "Brackwater/Manager/ObjectPooler.h"
#include "Brackwater/MoneyUI.h"
#include "Brackwater/RegisterTypes.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Navigation/NavigationSystem.h"
#include "Engine/Registry/EngineTypes.h"
#include "Engine/UI/Joystick.h"
#include "Harness/TestScene.h"
#include "Tarnfield/RegisterTypes.h"

using namespace Brackwater::Manager;

TEST(ShippedContent, SceneLoadsAndStartsTheFirstLevel) {
    Engine::RegisterEngineTypes();
    Brackwater::RegisterTypes();
    Tarnfield::RegisterTypes();
    Engine::ContentLoader loader(TARNFIELD_CONTENT_DIR);
    auto sceneTemplate = loader.LoadScene("scene.json");

    Testing::TestScene scene;
    scene.Load(*sceneTemplate);
    scene.Step();
    EXPECT_TRUE(GameManager::Joystick());
    EXPECT_TRUE(GameManager::PlayerSettings());
    EXPECT_GE(LevelManager::TotalLevelCount(), 2);
    ASSERT_TRUE(*LevelManager::CurrentLevel);
    EXPECT_TRUE(GameManager::IsPlaying());
    auto* navigation = scene.FindSystem<Engine::NavigationSystem>();
    ASSERT_NE(navigation, nullptr);
    EXPECT_TRUE(navigation->HasMesh()) << "the level's floor is baked when it is copied";
    auto coins = ObjectPooler::Instance()->Copies("moneyUI");
    ASSERT_FALSE(coins.empty());
    auto money = coins.front().As<Brackwater::MoneyUI>();
    ASSERT_TRUE(money);
    EXPECT_TRUE(money->RectTransform());
    EXPECT_TRUE(scene.LogLines().empty())
        << scene.Dump(Engine::LogLevel::Error) << scene.Dump(Engine::LogLevel::Warning);
}
