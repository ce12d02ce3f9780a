// The home screen's play button with the screens and the fade: a press takes the home screen down at once
// and switches the level into its action mode once the cover is opaque, which hides the level label.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Brackwater/Manager/ActionButton.h"
#include "Brackwater/Manager/ActionMode.h"
#include "Brackwater/Manager/GameModeManager.h"
#include "Brackwater/Manager/ShopMode.h"
#include "Brackwater/RegisterTypes.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Registry/EngineTypes.h"
#include "Engine/UI/Button.h"
#include "Harness/TempFolder.h"
#include "ScreensFixture.h"

using Brackwater::Level;
using Brackwater::Manager::ActionButton;
using Brackwater::Manager::ActionMode;
using Brackwater::Manager::GameModeBase;
using Brackwater::Manager::GameModeManager;
using Brackwater::Manager::LevelManager;
using Brackwater::Manager::ShopMode;
using Engine::HapticKind;
using Engine::LogLevel;

namespace {

constexpr float Frame = 0.01f;

enum class Mode { Shop, Action };

// A level whose root holds one child per mode, named "Shop" or "Action".
std::shared_ptr<const Engine::Template> ModeLevel(const std::string& name, const std::vector<Mode>& modes) {
    auto t = std::make_shared<Engine::Template>(name);
    t->root.name = name;
    t->root.Add<Level>();
    for (Mode mode : modes) {
        if (mode == Mode::Shop)
            t->root.AddChild("Shop").Add<ShopMode>();
        else
            t->root.AddChild("Action").Add<ActionMode>();
    }
    return t;
}

// The managers and the screens, the game-mode manager, and the action button on the home screen.
class ActionButtons : public ::testing::Test, public Testing::ScreensFixture {
protected:
    void BuildWith(std::vector<Engine::TemplateRef<Level>> levels) {
        Build(std::move(levels));
        BuildScreens();
        scene.CreateObject("GameModes").AddComponent<GameModeManager>();
        button = &scene.CreateObject("Play", &home->GetTransform()).AddComponent<ActionButton>();
    }
    void Press() { button->GetComponent<Engine::Button>()->OnPointerClick({}); }
    void Run(float seconds) { scene.Run(seconds, 1.0f / Frame); }

    // The names of the current level's live modes, each mode's flag checked against its object.
    std::vector<std::string> Live() {
        std::vector<std::string> live;
        for (const auto& mode : (*LevelManager::CurrentLevel)->GetComponentsInChildren<GameModeBase>(true)) {
            EXPECT_EQ(mode->IsActive(), mode->GetSceneObject().ActiveSelf()) << mode->GetSceneObject().Name();
            if (mode->IsActive()) live.push_back(mode->GetSceneObject().Name());
        }
        return live;
    }
    bool HomeShown() const { return home->GetSceneObject().ActiveSelf(); }
    bool LabelShown() const { return levelLabel->GetTransform().Parent()->GetSceneObject().ActiveSelf(); }

    ActionButton* button = nullptr;
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(ActionButtons, APressTakesHomeDownAtOnceAndGoesToPlayAtTheFadesMidpoint) {
    BuildWith(
        {ModeLevel("Level-1", {Mode::Shop, Mode::Action}), ModeLevel("Level-2", {Mode::Action, Mode::Shop})});
    scene.Step(Frame);
    EXPECT_EQ(Live(), Names{"Shop"});
    EXPECT_TRUE(HomeShown());
    EXPECT_TRUE(LabelShown());
    Engine::Haptics::ClearRecord();

    Press();
    EXPECT_EQ(scene.Haptics(), (std::vector<HapticKind>{HapticKind::Selection}));
    EXPECT_FALSE(HomeShown()) << "at once, before the fade";
    EXPECT_TRUE(cover->Enabled());
    EXPECT_EQ(Live(), Names{"Shop"});

    Run(0.48f);
    EXPECT_EQ(Live(), Names{"Shop"}) << "not before the screen is covered";
    EXPECT_TRUE(LabelShown());
    Run(0.04f);
    EXPECT_EQ(Live(), Names{"Action"});
    EXPECT_FALSE(LabelShown()) << "the label's container goes with the switch to play";
    EXPECT_TRUE(levelLabel->GetSceneObject().ActiveSelf()) << "only the container is switched";
    EXPECT_EQ(scene.CountLogged(LogLevel::Info,
                                "<color=green>New Game Mode: Brackwater.Manager.ActionMode</color>"),
              1);
    EXPECT_TRUE(cover->Enabled());
    Run(0.6f);
    EXPECT_FALSE(cover->Enabled()) << "cleared 1.1 s after the press";
    EXPECT_EQ(scene.Haptics().size(), 1u);

    // The next level opens in its shop again, with the home screen and the label back up.
    LevelManager::StopLevel(true);
    Levels().LoadLevel(true);
    EXPECT_EQ(Live(), Names{"Shop"});
    EXPECT_TRUE(HomeShown());
    EXPECT_TRUE(LabelShown());
    EXPECT_FALSE(scene.Logged(LogLevel::Error, "")) << scene.Dump(LogLevel::Error);
}

namespace {
struct RoadCase {
    const char* what;
    std::vector<Mode> modes;
    Names openLive; // after the load
    bool homeAfterLoad;
    bool labelAfterLoad;
    Names pressLive; // after a press and its fade
    bool labelAfterPress;
    bool notFound; // the press names a mode the level lacks
};
class ActionButtonRoad : public ActionButtons, public ::testing::WithParamInterface<RoadCase> {};
} // namespace

TEST_P(ActionButtonRoad, TheLevelsModesDecideWhatTheLoadAndThePressShow) {
    const RoadCase& c = GetParam();
    BuildWith({ModeLevel("Level-1", c.modes)});
    scene.Step(Frame);
    EXPECT_EQ(Live(), c.openLive) << c.what;
    EXPECT_EQ(HomeShown(), c.homeAfterLoad) << c.what;
    EXPECT_EQ(LabelShown(), c.labelAfterLoad) << c.what;

    Press();
    Run(1.2f);
    EXPECT_FALSE(HomeShown()) << c.what;
    EXPECT_EQ(Live(), c.pressLive) << c.what;
    EXPECT_EQ(LabelShown(), c.labelAfterPress) << c.what;
    EXPECT_EQ(scene.CountLogged(LogLevel::Info,
                                "<color=red>Brackwater.Manager.ActionMode could not get found!</color>"),
              c.notFound ? 1 : 0)
        << c.what;
    EXPECT_EQ(scene.CountLogged(LogLevel::Error, ""), 0) << c.what << "\n" << scene.Dump(LogLevel::Error);
    EXPECT_FALSE(cover->Enabled()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ActionButtonRoad,
    ::testing::Values(
        RoadCase{
            "shop and action", {Mode::Shop, Mode::Action}, {"Shop"}, true, true, {"Action"}, false, false},
        RoadCase{"a lone action mode opens straight into play with home hidden",
                 {Mode::Action},
                 {"Action"},
                 false,
                 false,
                 {"Action"},
                 false,
                 false},
        RoadCase{"a lone shop mode: the press only fades and says so",
                 {Mode::Shop},
                 {"Shop"},
                 true,
                 true,
                 {"Shop"},
                 true,
                 true}));

// The home screen's button as a scene file authors it: found by its dotted name, with its engine button.
TEST(ActionButtonContent, LoadsFromASceneWithItsButton) {
    Engine::RegisterEngineTypes();
    Brackwater::RegisterTypes();
    Testing::TempFolder content;
    std::ofstream(content.Path() / "scene.json") << R"({"objects": [{"name": "HomeUI",
        "components": [{"type": "Brackwater.UI.HomeUI"}],
        "children": [{"name": "Play", "components": [{"type": "Brackwater.Manager.ActionButton"}]}]}]})";
    Engine::ContentLoader loader(content.Path());
    auto sceneTemplate = loader.LoadScene();
    Testing::TestScene scene;
    scene.Load(*sceneTemplate);
    auto button = scene.FindFirst<ActionButton>();
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->GetComponent<Engine::Button>());
}
