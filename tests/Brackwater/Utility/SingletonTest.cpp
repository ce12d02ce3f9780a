#include <gtest/gtest.h>

#include "Brackwater/Manager/GameManager.h"
#include "Brackwater/Manager/PrefsManager.h"
#include "Engine/Core/Time.h"
#include "Harness/TestScene.h"

using Brackwater::Manager::GameManager;
using Brackwater::Manager::PrefsManager;
using Engine::LogLevel;

TEST(Singleton, FoundOnAnInactiveObjectBeforeItsCreationStep) {
    Testing::TestScene scene;
    Engine::SceneObject& panel = scene.CreateObject("Panel");
    panel.SetActive(false);
    auto& manager = panel.AddComponent<GameManager>();
    EXPECT_FALSE(manager.Created());
    EXPECT_EQ(GameManager::Instance().Get(), &manager);
}

TEST(Singleton, MissingOneLogsOnEveryAccessAndYieldsNone) {
    Testing::TestScene scene;
    EXPECT_FALSE(GameManager::Instance());
    EXPECT_FALSE(GameManager::Instance());
    EXPECT_EQ(scene.CountLogged(LogLevel::Error,
                                "The singleton object could not found! : Brackwater.Manager.GameManager"),
              2);
}

TEST(Singleton, DestroyedInstanceIsSearchedForAgain) {
    Testing::TestScene scene;
    auto& first = scene.CreateObject("A").AddComponent<GameManager>();
    EXPECT_EQ(GameManager::Instance().Get(), &first);
    scene.Destroy(first.GetSceneObject());
    auto& second = scene.CreateObject("B").AddComponent<GameManager>();
    scene.Step();
    EXPECT_EQ(GameManager::Instance().Get(), &second);
}

TEST(GameManagerState, NotPlayingAtStartAndFrameRateFixed) {
    Testing::TestScene scene;
    EXPECT_FALSE(GameManager::IsPlaying());
    scene.CreateObject("M").AddComponent<GameManager>();
    EXPECT_EQ(Engine::Time::TargetFrameRate(), 60);
}

TEST(StoredProgress, LevelIndexReadOnCreationAndWrittenOnAdvance) {
    Testing::TestScene scene;
    EXPECT_EQ(PrefsManager::LevelIndexKey, "com.brackwater.levelindex");
    scene.Prefs().SetInt("com.brackwater.levelindex", 4);
    auto& prefs = scene.CreateObject("P").AddComponent<PrefsManager>();
    EXPECT_EQ(prefs.GetLevelIndex(), 4);
    prefs.IncrementLevelIndex();
    EXPECT_EQ(prefs.GetLevelIndex(), 5);
    EXPECT_EQ(scene.Prefs().GetInt("com.brackwater.levelindex", 0), 5);
    scene.Step();
    EXPECT_EQ(scene.Prefs().PendingCount(), 0u) << "committed at the end of the frame";
}

TEST(StoredProgress, FreshInstallStartsAtZero) {
    Testing::TestScene scene;
    auto& prefs = scene.CreateObject("P").AddComponent<PrefsManager>();
    EXPECT_EQ(prefs.GetLevelIndex(), 0);
    EXPECT_FALSE(scene.Prefs().HasKey("com.brackwater.levelindex")) << "reading writes nothing";
}
