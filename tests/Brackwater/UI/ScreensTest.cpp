#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "Brackwater/Manager/ActionMode.h"
#include "Brackwater/Manager/GameModeManager.h"
#include "Brackwater/Manager/ShopMode.h"
#include "Brackwater/RegisterTypes.h"
#include "Brackwater/UI/CoinCountChannel.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Registry/EngineTypes.h"
#include "Harness/TempFolder.h"
#include "ScreensFixture.h"

using Brackwater::Manager::GameManager;
using Brackwater::Manager::LevelManager;
using Brackwater::Manager::UIManager;
using Engine::LogLevel;

namespace {

constexpr float Frame = 0.01f;

class Screens : public ::testing::Test, public Testing::ScreensFixture {
protected:
    using Up = std::vector<bool>; // home, game, completed, failed
};

} // namespace

// Every load puts the same screens up whatever was up before, and labels the unbounded stored index.
TEST_F(Screens, ALoadHidesTheEndScreensShowsHomeAndLabelsTheLevel) {
    scene.Prefs().SetInt("com.brackwater.levelindex", 7);
    Build(5);
    BuildScreens();
    home->Hide();
    scene.Step();
    EXPECT_EQ(Shown(), (Up{true, true, false, false}));
    EXPECT_EQ(levelLabel->text, "Level 8") << "the eighth, though it builds the third template";
    EXPECT_EQ((*LevelManager::CurrentLevel)->GetSceneObject().Name(), "Level-3");

    for (bool success : {true, false}) {
        SCOPED_TRACE(success ? "after a completion" : "after a failure");
        LevelManager::StopLevel(success);
        home->Hide();
        Levels().LoadLevel(success);
        EXPECT_EQ(Shown(), (Up{true, true, false, false}));
    }
    EXPECT_EQ(levelLabel->text, "Level 9") << "the completion advanced, the failure did not";
    EXPECT_FALSE(scene.Logged(LogLevel::Error, "")) << scene.Dump(LogLevel::Error);
}

// A negative stored index is damage, not a level: play starts from the first level, shows and reports it as
// Level 1, stores 0 in its place and says so once; the next win then goes on to the second level.
TEST(ScreenLabels, ANegativeStoredIndexPlaysTheFirstLevelAndIsWrittenBackAsZero) {
    struct Case {
        const char* what;
        int32_t stored;
    };
    const Case cases[] = {{"minus one", -1}, {"the smallest int", std::numeric_limits<int32_t>::min()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::ScreensFixture f;
        f.scene.Prefs().SetInt("com.brackwater.levelindex", c.stored);
        f.scene.Prefs().Commit();
        f.scene.ClearLog();
        f.Build(3);
        f.BuildScreens();
        f.scene.Step();
        EXPECT_EQ(f.levelLabel->text, "Level 1");
        EXPECT_EQ((*LevelManager::CurrentLevel)->GetSceneObject().Name(), "Level-1");
        EXPECT_EQ(Brackwater::Manager::PrefsManager::Instance()->GetLevelIndex(), 0);
        EXPECT_EQ(f.scene.Prefs().GetInt("com.brackwater.levelindex", -5), 0);
        EXPECT_EQ(f.scene.Prefs().PendingCount(), 0u) << "the 0 is committed with the first frame";
        ASSERT_EQ(f.scene.Analytics().Events().size(), 1u);
        EXPECT_EQ(f.scene.Analytics().Events()[0].name, "Level-1");
        EXPECT_EQ(f.scene.CountLogged(LogLevel::Warning, ""), 1) << f.scene.Dump(LogLevel::Warning);
        EXPECT_EQ(f.scene.CountLogged(LogLevel::Warning, std::to_string(c.stored)), 1)
            << "the warning names what was stored";

        LevelManager::StopLevel(true);
        f.Levels().LoadLevel(true);
        f.scene.Step();
        EXPECT_EQ(f.levelLabel->text, "Level 2");
        EXPECT_EQ(f.scene.Prefs().GetInt("com.brackwater.levelindex", -5), 1);
        EXPECT_EQ(f.scene.CountLogged(LogLevel::Warning, ""), 1) << "said once";
        EXPECT_FALSE(f.scene.Logged(LogLevel::Error, "")) << f.scene.Dump(LogLevel::Error);
    }
}

// A stop puts its own screen over the game screen; a second stop of the same level changes nothing.
TEST(ScreenStops, AStopShowsTheScreenOfItsOutcome) {
    using Up = std::vector<bool>;
    struct Case {
        bool first, second;
        Up shown;
    };
    const Case cases[] = {
        {true, false, Up{true, true, true, false}},
        {false, true, Up{true, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first ? "success" : "failure");
        Testing::ScreensFixture f;
        f.Build(1);
        f.BuildScreens();
        f.scene.Step();
        LevelManager::StopLevel(c.first);
        EXPECT_EQ(f.Shown(), c.shown);
        LevelManager::StopLevel(c.second);
        EXPECT_EQ(f.Shown(), c.shown) << "the first outcome stands";
    }
}

// The restart fades out, and only once the screen is covered builds the same level again, which takes the
// failure screen down and brings home up; then the cover clears.
TEST_F(Screens, RestartRebuildsTheSameLevelBehindTheCover) {
    scene.Prefs().SetInt("com.brackwater.levelindex", 1);
    Build(3);
    BuildScreens();
    scene.Step();
    Engine::Ref<Brackwater::Level> before = *LevelManager::CurrentLevel;
    LevelManager::StopLevel(false);
    home->Hide(); // as action mode leaves it
    failed->Restart();
    EXPECT_TRUE(cover->Enabled());

    scene.Run(0.48f, 1.0f / Frame);
    EXPECT_EQ(Shown(), (Up{false, true, false, true})) << "nothing changes before the midpoint";
    EXPECT_EQ(*LevelManager::CurrentLevel, before);
    EXPECT_FALSE(GameManager::IsPlaying());

    scene.Run(0.04f, 1.0f / Frame);
    EXPECT_EQ(Shown(), (Up{true, true, false, false}));
    ASSERT_TRUE(*LevelManager::CurrentLevel);
    EXPECT_NE(*LevelManager::CurrentLevel, before) << "a new instance";
    EXPECT_EQ((*LevelManager::CurrentLevel)->GetSceneObject().Name(), "Level-2") << "of the same template";
    EXPECT_EQ(levelLabel->text, "Level 2");
    EXPECT_EQ(scene.Prefs().GetInt("com.brackwater.levelindex", -1), 1);
    EXPECT_TRUE(GameManager::IsPlaying());
    EXPECT_FLOAT_EQ(cover->Alpha(), 1.0f);

    scene.Run(0.6f, 1.0f / Frame);
    EXPECT_FALSE(cover->Enabled());
    EXPECT_FALSE(before) << "the old instance is gone";
    EXPECT_FALSE(scene.Logged(LogLevel::Error, "")) << scene.Dump(LogLevel::Error);
}

// A scene without the fade still restarts, uncovered, after reporting the missing manager.
TEST_F(Screens, RestartWithoutAFadeLoadsAtOnce) {
    Build(1);
    BuildScreens();
    scene.Step();
    LevelManager::StopLevel(false);
    transitions->GetSceneObject().Destroy();
    scene.Step();
    failed->Restart();
    EXPECT_TRUE(GameManager::IsPlaying());
    EXPECT_EQ(Shown(), (Up{true, true, false, false}));
    EXPECT_TRUE(scene.Logged(LogLevel::Error, "Brackwater.Manager.TransitionManager"))
        << scene.Dump(LogLevel::Error);
}

// The first press folds the panel to a third of its authored height, the second restores it; the width
// never changes. A press during a fold takes over from where the panel is.
TEST_F(Screens, SettingsButtonFoldsAndRestoresThePanel) {
    BuildScreens();
    scene.Step();
    struct Press {
        float wait; // seconds after the press
        Engine::Vector2 size;
    };
    const Press presses[] = {{0.3f, {240.0f, 200.0f}}, {0.3f, {240.0f, 600.0f}}, {0.3f, {240.0f, 200.0f}}};
    for (const Press& p : presses) {
        game->ToggleSettingsButtonClick();
        scene.Run(p.wait, 1.0f / Frame);
        EXPECT_FLOAT_EQ(settingsPanel->sizeDelta.x, p.size.x);
        EXPECT_FLOAT_EQ(settingsPanel->sizeDelta.y, p.size.y);
    }
    // Out-quad over 0.25 s: half-way through the unfold it is three quarters of the way up.
    game->ToggleSettingsButtonClick();
    scene.Run(0.125f, 1.0f / Frame);
    EXPECT_NEAR(settingsPanel->sizeDelta.y, 200.0f + 400.0f * 0.75f, 8.0f);
    game->ToggleSettingsButtonClick(); // fold again mid-way
    float from = settingsPanel->sizeDelta.y;
    scene.Step(Frame);
    EXPECT_LT(settingsPanel->sizeDelta.y, from) << "the earlier unfold no longer pulls it up";
    scene.Run(0.3f, 1.0f / Frame);
    EXPECT_FLOAT_EQ(settingsPanel->sizeDelta.y, 200.0f);
    EXPECT_FLOAT_EQ(settingsPanel->sizeDelta.x, 240.0f);
}

// A press that comes before the panel's size was taken on the first frame still folds from the authored
// size, not from nothing.
TEST_F(Screens, APressBeforeTheFirstFrameFoldsFromTheAuthoredSize) {
    BuildScreens();
    game->ToggleSettingsButtonClick();
    scene.Run(0.3f, 1.0f / Frame);
    EXPECT_FLOAT_EQ(settingsPanel->sizeDelta.y, 200.0f);
    game->ToggleSettingsButtonClick();
    scene.Run(0.3f, 1.0f / Frame);
    EXPECT_FLOAT_EQ(settingsPanel->sizeDelta.y, 600.0f) << "the first frame did not take the folded size";
}

// A panel authored to start folded is folded on the first frame, at once, and the first press unfolds it.
// Play begins with the panel folded away, whichever way the player left it; other modes leave it alone.
TEST_F(Screens, AFoldedStartAndTheStartOfPlayFoldThePanel) {
    using Brackwater::Manager::GameModeManager;
    using Brackwater::Manager::GameModeType;
    BuildScreens();
    game->startFolded = true;
    scene.Step(Frame);
    EXPECT_FLOAT_EQ(settingsPanel->sizeDelta.y, 200.0f);
    EXPECT_TRUE(game->SettingsFolded());
    game->ToggleSettingsButtonClick();
    scene.Run(0.3f, 1.0f / Frame);
    EXPECT_FLOAT_EQ(settingsPanel->sizeDelta.y, 600.0f) << "unfolded to the authored size";

    struct Change {
        GameModeType mode;
        float height;
    };
    const Change changes[] = {{GameModeType::Of<Brackwater::Manager::ShopMode>(), 600.0f},
                              {GameModeType::Of<Brackwater::Manager::ActionMode>(), 200.0f},
                              {GameModeType::Of<Brackwater::Manager::ActionMode>(), 200.0f}};
    for (const Change& c : changes) {
        GameModeManager::OnGameModeChanged->Raise(c.mode);
        scene.Run(0.3f, 1.0f / Frame);
        EXPECT_FLOAT_EQ(settingsPanel->sizeDelta.y, c.height);
        EXPECT_FLOAT_EQ(settingsPanel->sizeDelta.x, 240.0f);
    }
    game->ToggleSettingsButtonClick();
    scene.Run(0.3f, 1.0f / Frame);
    EXPECT_FLOAT_EQ(settingsPanel->sizeDelta.y, 600.0f) << "a press after play folded it unfolds it";
}

// The completion screen counts the coins earned since the level was built and shows them when it comes
// up; every load, a restart of the same level too, starts the count again.
TEST_F(Screens, TheCompletionSummaryCountsTheCoinsOfEachLoad) {
    using Brackwater::UI::CoinCountChannel;
    Build(2);
    BuildScreens();
    auto& coins = scene.CreateObject("Coins", &completed->GetTransform()).AddComponent<Engine::Text>();
    auto& kills = scene.CreateObject("Kills", &completed->GetTransform()).AddComponent<Engine::Text>();
    completed->coinsText = &coins;
    completed->killsText = &kills;
    scene.Step();
    for (int i = 0; i < 3; ++i)
        CoinCountChannel::OnCoinsEarned->Raise(1);
    CoinCountChannel::OnCoinCountChanged->Raise(40); // a count assigned or paid is not earned
    LevelManager::StopLevel(false);
    Levels().LoadLevel(false);
    CoinCountChannel::OnCoinsEarned->Raise(1);
    CoinCountChannel::OnCoinsEarned->Raise(1);
    LevelManager::StopLevel(true);
    ASSERT_TRUE(completed->GetSceneObject().ActiveSelf());
    EXPECT_EQ(coins.text, "2") << "the restart counted from none";
    EXPECT_EQ(kills.text, "0") << "these levels have no enemies";
    CoinCountChannel::OnCoinsEarned->Raise(1);
    EXPECT_EQ(coins.text, "3") << "a coin landing during the run-out still counts";
    Levels().LoadLevel(true);
    EXPECT_EQ(completed->CoinsEarned(), 0);
}

// The framework's own scenes have no screens: loading, stopping and reloading must not complain.
TEST_F(Screens, ASceneWithoutScreensPlaysQuietly) {
    Build(2);
    scene.Step();
    LevelManager::StopLevel(false);
    Levels().LoadLevel(false);
    LevelManager::StopLevel(true);
    EXPECT_FALSE(scene.Logged(LogLevel::Error, "")) << scene.Dump(LogLevel::Error);
}

// The screen manager, its screens, the game screen's parts and the fade's cover are named by path.
TEST(ScreensContent, FieldsResolveToTheAuthoredObjects) {
    Engine::RegisterEngineTypes();
    Brackwater::RegisterTypes();
    Testing::TempFolder content;
    std::ofstream(content.Path() / "scene.json") << R"({"objects": [
        {"name": "Managers", "components": [
            {"type": "Brackwater.Manager.UIManager", "fields": {"homeUI": "Canvas/Home", "gameUI": "Canvas/Game",
                "levelCompletedUI": "Canvas/Completed", "levelFailedUI": "Canvas/Failed"}},
            {"type": "Brackwater.Manager.TransitionManager", "fields": {"transitionImage": "Canvas/Cover"}}]},
        {"name": "Canvas", "children": [
            {"name": "Home", "components": [{"type": "Brackwater.UI.HomeUI"}]},
            {"name": "Game", "components": [{"type": "Brackwater.UI.GameUI", "fields": {
                "levelCountText": "Canvas/Game/Level/Label", "coinCountText": "Canvas/Game/Coins",
                "settingsHolder": "Canvas/Game/Settings"}}],
             "children": [{"name": "Level", "children": [{"name": "Label", "components": [{"type": "Engine.Text"}]}]},
                          {"name": "Coins", "components": [{"type": "Engine.Text"}]},
                          {"name": "Settings", "components": [{"type": "Engine.RectTransform"}]}]},
            {"name": "Completed", "components": [{"type": "Brackwater.UI.LevelCompletedUI"}]},
            {"name": "Failed", "components": [{"type": "Brackwater.UI.LevelFailedUI"}]},
            {"name": "Cover", "components": [{"type": "Engine.Image", "enabled": false}]}]}]})";
    Engine::ContentLoader loader(content.Path());
    auto sceneTemplate = loader.LoadScene();
    Testing::TestScene scene;
    scene.Load(*sceneTemplate);
    auto names = [](const auto& ref) { return ref ? ref->GetSceneObject().Name() : std::string("none"); };
    EXPECT_EQ(names(UIManager::HomeUI()), "Home");
    EXPECT_EQ(names(UIManager::GameUI()), "Game");
    EXPECT_EQ(names(UIManager::LevelCompletedUI()), "Completed");
    EXPECT_EQ(names(UIManager::LevelFailedUI()), "Failed");
    auto game = UIManager::GameUI();
    ASSERT_TRUE(game);
    EXPECT_EQ(names(game->levelCountText), "Label");
    EXPECT_EQ(names(game->coinCountText), "Coins");
    EXPECT_EQ(names(game->settingsHolder), "Settings");
    auto transitions = Brackwater::Manager::TransitionManager::Instance();
    ASSERT_TRUE(transitions);
    ASSERT_TRUE(transitions->transitionImage);
    EXPECT_FALSE(transitions->transitionImage->Enabled());
}
