/*
 * Checks the weapon wheel's hint from first load to last use: when it shows, what it says, how it
 * pulses, and when the stored flag retires it. The fixture builds hint, game and wheel in one
 * scene, and the tests then drive them through finger input, level loads and stops, and the
 * tutorial manager, reading back the hint's active state, scale and words. The stored flag links
 * the tests' steps, since closing the wheel writes it and later level loads obey it. The closing
 * test needs none of this and checks that authored scene fields reach the hints and their manager.
 */
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "Brackwater/Manager/TutorialManager.h"
#include "Brackwater/RegisterTypes.h"
#include "Brackwater/UI/Tutorial/DragTutorial.h"
#include "Brackwater/UI/Tutorial/SlideTutorial.h"
#include "Brackwater/UI/Tutorial/TapTutorial.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Registry/EngineTypes.h"
#include "Engine/Services/Prefs.h"
#include "Engine/UI/RadialMenu.h"
#include "Engine/UI/Text.h"
#include "Harness/TempFolder.h"
#include "PlayerFixture.h"
#include "Tarnfield/MenuTutorial.h"
#include "Tarnfield/Player/WeaponMenuController.h"
#include "Tarnfield/RegisterTypes.h"
#include "Tarnfield/WeaponData.h"

using namespace Engine;
using Brackwater::Manager::LevelManager;
using Tarnfield::MenuTutorial;
using Tarnfield::WeaponData;
using Tarnfield::Player::WeaponMenuController;

namespace {

// The player's game with the weapon wheel and its hint. The hint is made first, so its first frame (where
// it subscribes) comes before the level manager's first load.
class MenuTutorialTest : public Testing::PlayerFixture {
protected:
    void BuildGameWithHint() {
        SceneObject& hintCanvas = scene.CreateObject("HintCanvas");
        hintCanvas.AddComponent<Canvas>();
        SceneObject& object = scene.CreateObject("MenuTutorial", &hintCanvas.GetTransform());
        // Kept off until the label is assigned, so the hint never becomes active without its text.
        object.SetActive(false);
        object.AddComponent<RectTransform>();
        SceneObject& label = scene.CreateObject("Label", &object.GetTransform());
        text = &label.AddComponent<Text>();
        hint = &object.AddComponent<MenuTutorial>();
        hint->tutorialText = *text;
        object.SetActive(true);

        BuildGame();
        SceneObject& wheelCanvas = scene.CreateObject("WheelCanvas");
        wheelCanvas.AddComponent<Canvas>();
        SceneObject& menuObject = scene.CreateObject("WeaponMenu", &wheelCanvas.GetTransform());
        menuObject.AddComponent<RectTransform>();
        menu = &menuObject.AddComponent<RadialMenu>();
        SceneObject& wheel = scene.CreateObject("WeaponWheel");
        // Off for the same reason as the hint: the weapon list has to be filled before the
        // controller first becomes active.
        wheel.SetActive(false);
        auto weapon = std::make_shared<WeaponData>();
        weapon->buttonInfo.key = "pistol";
        weapon->isDefault = true;
        wheel.AddComponent<WeaponMenuController>().weaponDataList = {AssetRef<WeaponData>(weapon)};
        wheel.SetActive(true);
    }

    // Rests the finger on the joystick's centre for 26 steps of 0.02 s, which is 0.52 s without
    // any deflection, and expects the wheel to be open by then.
    void OpenWheel() {
        HoldFor({0, 0}, 0.52f);
        ASSERT_TRUE(menu->IsOpen());
    }
    // Lifted on the wheel's centre: nothing is chosen and the wheel closes.
    void CloseWheel() {
        // The lift is only fed here; the step below lets the game see it, and closing may then
        // take up to a second.
        Engine::Pointer::Feed(false, joystickCentre);
        scene.Step(Step);
        ASSERT_TRUE(scene.RunUntil([&] { return !menu->IsShown(); }, 1.0f));
    }

    bool Shown() const { return hint->GetSceneObject().ActiveSelf(); }
    float Scale() const { return hint->GetTransform().LocalScale().x; }
    // Reads -100 when nothing is stored, a value no test writes, so an untouched flag can be told
    // from any stored one.
    int UsedFlag() const { return Prefs::GetInt(MenuTutorial::PrefKeyDefault, -100); }
    // The smallest and largest scale over `seconds`, frame by frame.
    std::pair<float, float> PulseRange(float seconds) {
        // Both start outside the pulse's range of 1 to 1.25, so the first frame replaces them.
        // Each frame is stepped before it is sampled, so the scale held on entry is not counted.
        float low = 10, high = 0;
        for (float t = 0; t < seconds; t += Step) {
            scene.Step(Step);
            low = std::min(low, Scale());
            high = std::max(high, Scale());
        }
        return {low, high};
    }

    // Set by BuildGameWithHint and null before it; the scene's objects hold the components.
    MenuTutorial* hint = nullptr;
    Text* text = nullptr;
    RadialMenu* menu = nullptr;
};

// A stored value of 0 stands for a player with no flag at all, as the test then writes nothing.
struct StoredFlagCase {
    int stored;
    bool shown;
};

// Takes only the parameter interface, because the fixture already derives from testing::Test and
// TestWithParam would bring in a second copy of that base.
class MenuTutorialLoadTest : public MenuTutorialTest, public ::testing::WithParamInterface<StoredFlagCase> {};

TEST_P(MenuTutorialLoadTest, EveryLevelLoadShowsThePulsingHintUntilTheWheelHasBeenUsed) {
    // Written before anything is built, so that the very first level load already finds it.
    if (GetParam().stored != 0) Prefs::SetInt(MenuTutorial::PrefKeyDefault, GetParam().stored);
    BuildGameWithHint();
    // The level is not stopped between loads, so the second and third reach a hint that is already
    // in its final state and must leave it shown or hidden as before.
    for (int load = 0; load < 3; ++load) {
        SCOPED_TRACE(load);
        if (load == 0) scene.Step(Step); // the first load, on the first frame
        if (load == 1) LevelManager::Instance()->LoadLevel();
        if (load == 2) LevelManager::Instance()->LoadLevel(true);
        ASSERT_EQ(Shown(), GetParam().shown);
        if (!GetParam().shown) {
            EXPECT_EQ(Scale(), 1.0f);
            continue;
        }
        EXPECT_EQ(text->text, "TAP & HOLD TO SELECT WEAPON");
        auto [low, high] = PulseRange(1.0f); // 0.5 s out, 0.5 s back
        EXPECT_NEAR(low, 1.0f, 0.01f);
        EXPECT_NEAR(high, 1.25f, 0.01f);
        // Scale() reads x alone; building a vector from it compares y and z with x as well.
        EXPECT_EQ(hint->GetTransform().LocalScale(), Vector3(Scale())) << "on all three axes";
    }
}

// The -3 case pins the rule down: a flag other than zero hides the hint, not just the 1 that
// closing the wheel stores.
INSTANTIATE_TEST_SUITE_P(StoredFlag, MenuTutorialLoadTest,
                         ::testing::Values(StoredFlagCase{0, true}, StoredFlagCase{1, false},
                                           StoredFlagCase{-3, false}),
                         [](const ::testing::TestParamInfo<StoredFlagCase>& info) {
                             // Named by index because a test name may not hold the minus sign of
                             // -3.
                             return "Stored" + std::to_string(info.index);
                         });

TEST_F(MenuTutorialTest, TheHintChangesItsWordsWhileTheWheelIsOpenAndClosingItMarksTheWheelUsed) {
    BuildGameWithHint();
    scene.Step(Step);
    ASSERT_TRUE(Shown());
    OpenWheel();
    EXPECT_EQ(text->text, "RELEASE ON DESIRED WEAPON");
    EXPECT_TRUE(Shown());
    EXPECT_EQ(UsedFlag(), -100) << "opening alone does not count";

    scene.Run(0.2f);
    CloseWheel();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_EQ(UsedFlag(), 1);

    LevelManager::Instance()->LoadLevel(true);
    EXPECT_FALSE(Shown()) << "later loads leave it hidden";
    // Half a second more catches a hint that would come back on a later frame rather than during
    // the load itself.
    scene.Run(0.5f);
    EXPECT_FALSE(Shown());
}

TEST_F(MenuTutorialTest, AnyLevelStopHidesThePulseAtExactlyScaleOne) {
    BuildGameWithHint();
    scene.Step(Step);
    // The second pass depends on the first: the hint shows again only because the successful stop
    // left the flag unwritten.
    for (bool success : {true, false}) {
        SCOPED_TRACE(success);
        LevelManager::Instance()->LoadLevel();
        ASSERT_TRUE(Shown());
        // Still on the way out, as that half takes 0.5 s, so the scale is clearly off 1 and the
        // exact comparison after the stop proves a reset.
        scene.Run(0.3f);
        ASSERT_GT(Scale(), 1.05f);
        LevelManager::StopLevel(success);
        EXPECT_FALSE(Shown());
        EXPECT_EQ(hint->GetTransform().LocalScale(), Vector3(1.0f));
        EXPECT_EQ(UsedFlag(), -100) << "a stop is not a use of the wheel";
    }
}

TEST_F(MenuTutorialTest, ClosingTheWheelWhileTheHintIsHiddenStillMarksItUsed) {
    BuildGameWithHint();
    scene.Step(Step);
    // Used only to hide the hint without touching the flag. Marking the wheel used must therefore
    // work while the hint's object is switched off.
    LevelManager::StopLevel(false);
    ASSERT_FALSE(Shown());
    OpenWheel();
    EXPECT_FALSE(Shown()) << "opening changes the words, not the visibility";
    CloseWheel();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(UsedFlag(), 1);
}

TEST_F(MenuTutorialTest, ShownAgainWhilePulsingItStartsOneFullPulseFromRest) {
    BuildGameWithHint();
    scene.Step(Step);
    scene.Run(0.3f); // partway out
    LevelManager::Instance()->LoadLevel();
    // Two seconds cover two whole pulses. A pulse that took the partway scale as its rest would
    // miss the lower or the upper bound.
    auto [low, high] = PulseRange(2.0f);
    EXPECT_NEAR(low, 1.0f, 0.01f) << "no second pulse fighting the first";
    EXPECT_NEAR(high, 1.25f, 0.01f);
}

TEST_F(MenuTutorialTest, TheTutorialManagerReachesTheWheelHintsOwnShowAndHide) {
    // With the flag set, the level load leaves the hint hidden, so only the manager's call can
    // show it; that call goes past the flag.
    Prefs::SetInt(MenuTutorial::PrefKeyDefault, 1);
    BuildGameWithHint();
    auto& manager = scene.CreateObject("Tutorials").AddComponent<Brackwater::Manager::TutorialManager>();
    // Held as the base type, so the words and the pulse checked below show that the call reaches
    // MenuTutorial's own versions.
    manager.tutorials = {Ref<Brackwater::Tutorial>(*hint)};
    scene.Step(Step);
    ASSERT_FALSE(Shown());
    text->text = "";

    manager.ShowTutorial(0);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(text->text, "TAP & HOLD TO SELECT WEAPON");
    scene.Run(0.3f);
    EXPECT_GT(Scale(), 1.05f);
    manager.HideTutorial(0);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Scale(), 1.0f);
}

} // namespace

// The hints and the manager as a scene file authors them: the manager's list takes the wheel hint beside a
// plain one, and every hand hint finds its hand and points by path, with its tuning.
TEST(TutorialContent, HintsAndTheManagerReadTheirFieldsFromAScene) {
    // The scene names its components by type string, so the types are registered before it is
    // loaded.
    Engine::RegisterEngineTypes();
    Brackwater::RegisterTypes();
    Tarnfield::RegisterTypes();
    Testing::TempFolder content;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the loader opens it.
    std::ofstream(content.Path() / "scene.json") << R"({"objects": [
        {"name": "Tutorials", "components": [{"type": "Brackwater.Manager.TutorialManager",
            "fields": {"tutorials": ["Wheel", "Plain"]}}]},
        {"name": "Wheel", "components": [{"type": "Tarnfield.MenuTutorial", "fields": {"tutorialText": "Wheel/Label"}}],
         "children": [{"name": "Label", "components": [{"type": "Engine.Text"}]}]},
        {"name": "Plain", "components": [{"type": "Brackwater.Tutorial"}]},
        {"name": "Drag", "components": [{"type": "Brackwater.UI.Tutorial.DragTutorial",
            "fields": {"hand": "Drag/Hand", "points": ["Drag/A", "Drag/B"], "duration": 4}}],
         "children": [{"name": "Hand", "components": [{"type": "Engine.RectTransform"}]},
                      {"name": "A", "components": [{"type": "Engine.RectTransform"}]},
                      {"name": "B", "components": [{"type": "Engine.RectTransform"}]}]},
        {"name": "Slide", "components": [{"type": "Brackwater.UI.Tutorial.SlideTutorial",
            "fields": {"hand": "Slide/Hand", "point": "Slide/End", "duration": 2}}],
         "children": [{"name": "Hand", "components": [{"type": "Engine.RectTransform"}]},
                      {"name": "End", "components": [{"type": "Engine.RectTransform"}]}]},
        {"name": "Tap", "components": [{"type": "Brackwater.UI.Tutorial.TapTutorial",
            "fields": {"hand": "Tap/Hand", "scale": 0.7, "duration": 0.25}}],
         "children": [{"name": "Hand", "components": [{"type": "Engine.RectTransform"}]}]}]})";
    Engine::ContentLoader loader(content.Path());
    auto sceneTemplate = loader.LoadScene();
    Testing::TestScene scene;
    scene.Load(*sceneTemplate);

    auto manager = scene.FindFirst<Brackwater::Manager::TutorialManager>();
    ASSERT_TRUE(manager);
    // The manager comes first in the file and names objects that follow it, so references must
    // resolve whatever the order.
    ASSERT_EQ(manager->tutorials.size(), 2u);
    EXPECT_EQ(manager->tutorials[0].Get(), scene.FindFirst<MenuTutorial>().Get());
    EXPECT_EQ(manager->tutorials[1]->GetSceneObject().Name(), "Plain");
    EXPECT_EQ(scene.FindFirst<MenuTutorial>()->tutorialText->GetSceneObject().Name(), "Label");

    auto drag = scene.FindFirst<Brackwater::UI::Tutorial::DragTutorial>();
    ASSERT_TRUE(drag && drag->hand);
    ASSERT_EQ(drag->points.size(), 2u);
    // The second point being B shows that the list keeps its authored order.
    EXPECT_EQ(drag->points[1]->GetSceneObject().Name(), "B");
    EXPECT_FLOAT_EQ(drag->duration, 4.0f);
    auto slide = scene.FindFirst<Brackwater::UI::Tutorial::SlideTutorial>();
    ASSERT_TRUE(slide && slide->hand && slide->point);
    EXPECT_FLOAT_EQ(slide->duration, 2.0f);
    auto tap = scene.FindFirst<Brackwater::UI::Tutorial::TapTutorial>();
    ASSERT_TRUE(tap && tap->hand);
    EXPECT_FLOAT_EQ(tap->scale, 0.7f);
    EXPECT_FLOAT_EQ(tap->duration, 0.25f);
}
