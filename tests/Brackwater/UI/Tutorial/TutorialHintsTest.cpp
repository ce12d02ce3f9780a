#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Brackwater/Manager/GameManager.h"
#include "Brackwater/Manager/TutorialManager.h"
#include "Brackwater/Tutorial.h"
#include "Brackwater/UI/Tutorial/DragTutorial.h"
#include "Brackwater/UI/Tutorial/SlideTutorial.h"
#include "Brackwater/UI/Tutorial/TapTutorial.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Transform.h"
#include "Engine/Input/Pointer.h"
#include "Engine/Tween/Tweens.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Joystick.h"
#include "Engine/UI/RectTransform.h"
#include "SpineFixture.h"

using namespace Engine;
using Brackwater::Tutorial;
using Brackwater::Manager::TutorialManager;
using Brackwater::UI::Tutorial::DragTutorial;
using Brackwater::UI::Tutorial::SlideTutorial;
using Brackwater::UI::Tutorial::TapTutorial;

namespace {

constexpr float Frame = 1.0f / 60.0f;

// A 1080 x 1920 screen canvas (scale 1) with a fixed joystick over its lower half, handed to the game
// manager. Hints are built switched off and switched on whole, as a copied template is.
class TutorialHintsTest : public ::testing::Test, public Testing::SpineFixture {
protected:
    TutorialHintsTest() {
        Screen::SetSize(1080, 1920);
        Build(1);
        canvas = &scene.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        SceneObject& area = scene.CreateObject("Joystick", &canvas->GetTransform());
        area.SetActive(false);
        auto& rect = area.AddComponent<RectTransform>();
        rect.anchorMin = {0, 0};
        rect.anchorMax = {1, 0.5f};
        rect.sizeDelta = {0, 0};
        rect.SetAnchoredPosition({0, 0});
        joystick = &area.AddComponent<Joystick>();
        joystick->mode = JoystickMode::Fixed;
        area.SetActive(true);
        Brackwater::Manager::GameManager::Instance()->joystick = *joystick;
    }

    RectTransform& Rect(const std::string& name, SceneObject& parent, Vector2 at) {
        SceneObject& object = scene.CreateObject(name, &parent.GetTransform());
        auto& rect = object.AddComponent<RectTransform>();
        rect.SetAnchoredPosition(at);
        return rect;
    }
    // A hint object under the canvas, off, with its hand at `handAt`.
    SceneObject& HintObject(const std::string& name, Vector2 handAt) {
        SceneObject& object = scene.CreateObject(name, &canvas->GetTransform());
        object.SetActive(false);
        object.AddComponent<RectTransform>();
        hand = &Rect("Hand", object, handAt);
        return object;
    }
    DragTutorial& MakeDrag(std::vector<Vector2> path) {
        SceneObject& object = HintObject("DragHint", {0, 0});
        auto& hint = object.AddComponent<DragTutorial>();
        hint.hand = *hand;
        for (size_t i = 0; i < path.size(); ++i)
            hint.points.push_back(Rect("Point" + std::to_string(i), object, path[i]));
        object.SetActive(true);
        return hint;
    }
    SlideTutorial& MakeSlide() {
        SceneObject& object = HintObject("SlideHint", {-50, 20});
        auto& hint = object.AddComponent<SlideTutorial>();
        hint.hand = *hand;
        hint.point = Rect("Point", object, {150, -300});
        object.SetActive(true);
        return hint;
    }
    TapTutorial& MakeTap() {
        SceneObject& object = HintObject("TapHint", {10, 10});
        hand->GetTransform().SetLocalScale({1.2f, 1.2f, 1.2f});
        auto& hint = object.AddComponent<TapTutorial>();
        hint.hand = *hand;
        object.SetActive(true);
        return hint;
    }

    void Touch(Vector2 at) {
        Pointer::Feed(true, at);
        scene.Step(Frame);
    }
    void Lift() {
        Pointer::Feed(false, Pointer::Position());
        scene.Step(Frame);
    }
    Vector2 HandPosition() const { return hand->AnchoredPosition(); }

    SceneObject* canvas = nullptr;
    Joystick* joystick = nullptr;
    RectTransform* hand = nullptr;
};

float Distance(Vector2 a, Vector2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

TEST_F(TutorialHintsTest, TheDragHandRunsThroughThePointsInOrderAndStartsOverEachRun) {
    const std::vector<Vector2> path{{300, 0}, {300, 300}, {0, 300}};
    MakeDrag(path); // 900 units in the default 3 s
    std::vector<float> closest(path.size(), 1e9f), when(path.size(), 0);
    Vector2 halfSecond{0.0f};
    for (float t = Frame; t < 3.0f + Frame / 2; t += Frame) {
        scene.Step(Frame);
        if (std::abs(t - 0.5f) < Frame / 2) halfSecond = HandPosition();
        for (size_t i = 0; i < path.size(); ++i)
            if (Distance(HandPosition(), path[i]) < closest[i]) {
                closest[i] = Distance(HandPosition(), path[i]);
                when[i] = t;
            }
    }
    for (size_t i = 0; i < path.size(); ++i)
        EXPECT_LT(closest[i], 6.0f) << "the curve passes through point " << i;
    EXPECT_LT(when[0], when[1]);
    EXPECT_LT(when[1], when[2]);
    EXPECT_NEAR(when[0], 1.0f, 0.1f) << "linear: a third of the length in a third of the time";

    ASSERT_GT(Distance(halfSecond, {0, 0}), 100.0f);
    scene.Run(0.5f);
    EXPECT_LT(Distance(HandPosition(), halfSecond), 0.5f)
        << "the second run starts again from the start instead of going on from the last point";
}

TEST_F(TutorialHintsTest, TheFirstTouchOnTheJoystickSwitchesTheDragHintOffWithItsHandAtTheStart) {
    DragTutorial& hint = MakeDrag({{300, 0}, {300, 300}});
    scene.Run(1.0f);
    ASSERT_GT(Distance(HandPosition(), {0, 0}), 50.0f);

    Touch({540, 1500}); // upper half: not the joystick
    Lift();
    ASSERT_TRUE(hint.GetSceneObject().ActiveSelf()) << "a touch elsewhere leaves the hint running";

    Touch({540, 400});
    EXPECT_FALSE(hint.GetSceneObject().ActiveSelf());
    EXPECT_EQ(HandPosition(), Vector2(0, 0)) << "back where it was on creation, exactly";
    EXPECT_FALSE(Tweens::IsTweening(hand->GetTransform()));
    Lift();
    Touch({540, 400});
    scene.Run(1.0f);
    EXPECT_FALSE(hint.GetSceneObject().ActiveSelf()) << "nothing brings it back in this run";
    EXPECT_EQ(HandPosition(), Vector2(0, 0));
}

TEST_F(TutorialHintsTest, TheSlideHandGoesToThePointsXAndBackWithoutTouchingY) {
    MakeSlide(); // from x -50 to x 150 in 1.5 s
    const std::vector<std::pair<float, float>> expected{
        {0.75f, 50}, {0.75f, 150}, {0.75f, 50}, {0.75f, -50}, {0.375f, 0}};
    for (auto [seconds, x] : expected) {
        scene.Run(seconds);
        EXPECT_NEAR(HandPosition().x, x, 1.5f);
        EXPECT_FLOAT_EQ(HandPosition().y, 20.0f);
    }
}

TEST_F(TutorialHintsTest, TheTapHandPressesToItsScaleAndBack) {
    MakeTap(); // from 1.2 to 0.85 in 0.5 s
    const std::vector<std::pair<float, float>> expected{{0.25f, 1.025f}, {0.25f, 0.85f}, {0.5f, 1.2f}};
    for (auto [seconds, s] : expected) {
        scene.Run(seconds);
        const Vector3 scale = hand->GetTransform().LocalScale();
        EXPECT_NEAR(scale.x, s, 0.01f);
        EXPECT_FLOAT_EQ(scale.y, scale.x);
        EXPECT_FLOAT_EQ(scale.z, scale.x);
    }
}

// Each hand hint animates exactly while its object is on, and switching it off mid-animation puts the
// hand back as it was on creation, exactly; switched on again it plays from the start.
TEST_F(TutorialHintsTest, SwitchingAHandHintOffMidAnimationRestoresItsHandExactly) {
    const std::vector<std::pair<const char*, std::function<Component&()>>> hints{
        {"drag",
         [this]() -> Component& {
             return MakeDrag({{300, 0}, {300, 300}});
         }},
        {"slide", [this]() -> Component& { return MakeSlide(); }},
        {"tap", [this]() -> Component& { return MakeTap(); }},
    };
    for (const auto& [name, make] : hints) {
        SCOPED_TRACE(name);
        SceneObject& hint = make().GetSceneObject();
        RectTransform& rect = *hand;
        const Vector2 position = rect.AnchoredPosition();
        const Vector3 scale = rect.GetTransform().LocalScale();
        scene.Run(0.3f);
        const Vector2 movedPosition = rect.AnchoredPosition();
        const Vector3 movedScale = rect.GetTransform().LocalScale();
        ASSERT_TRUE(movedPosition != position || movedScale != scale) << "animating while on";

        hint.SetActive(false);
        EXPECT_EQ(rect.AnchoredPosition(), position);
        EXPECT_EQ(rect.GetTransform().LocalScale(), scale);
        scene.Run(0.5f);
        EXPECT_EQ(rect.AnchoredPosition(), position) << "still while off";
        EXPECT_EQ(rect.GetTransform().LocalScale(), scale);

        hint.SetActive(true);
        scene.Run(0.3f);
        EXPECT_LT(Distance(rect.AnchoredPosition(), movedPosition), 0.01f) << "plays again from the start";
        EXPECT_NEAR(rect.GetTransform().LocalScale().x, movedScale.x, 1e-4f);
        hint.SetActive(false);
    }
}

// A hint that records the calls it gets, so the manager is seen to call the hint's own override.
class RecordingTutorial : public Tutorial {
public:
    std::vector<std::string>* journal = nullptr;
    void Show() override {
        journal->push_back("show " + GetSceneObject().Name());
        Tutorial::Show();
    }
    void Hide() override {
        journal->push_back("hide " + GetSceneObject().Name());
        Tutorial::Hide();
    }
};

class TutorialManagerTest : public ::testing::Test, public Testing::SpineFixture {
protected:
    TutorialManagerTest() {
        Build(1);
        SceneObject& object = scene.CreateObject("Tutorials");
        manager = &object.AddComponent<TutorialManager>();
        for (const char* name : {"First", "Second"}) {
            SceneObject& hint = scene.CreateObject(name);
            auto& tutorial = hint.AddComponent<RecordingTutorial>();
            tutorial.journal = &journal;
            manager->tutorials.push_back(tutorial);
            hint.SetActive(false);
        }
        SceneObject& plain = scene.CreateObject("Plain");
        manager->tutorials.push_back(plain.AddComponent<Tutorial>());
        scene.Step(Frame);
    }
    bool On(const char* name) { return scene.Find(name)->ActiveSelf(); }

    TutorialManager* manager = nullptr;
    std::vector<std::string> journal;
};

TEST_F(TutorialManagerTest, ShowsAndHidesTheHintAtAZeroBasedPlace) {
    TutorialManager::Instance()->ShowTutorial(1);
    EXPECT_TRUE(On("Second"));
    EXPECT_FALSE(On("First"));
    manager->HideTutorial(1);
    manager->HideTutorial(2);
    EXPECT_FALSE(On("Second"));
    EXPECT_FALSE(On("Plain")) << "the base hint switches its object off";
    manager->ShowTutorial(2);
    EXPECT_TRUE(On("Plain"));
    EXPECT_EQ(journal, (std::vector<std::string>{"show Second", "hide Second"}));
}

TEST_F(TutorialManagerTest, AnIndexOutsideTheListIsLoggedWithItsNumberAndChangesNothing) {
    manager->tutorials.push_back({}); // an entry left empty in the editor, at 3
    for (int index : {-1, 3, 4, 100}) {
        SCOPED_TRACE(index);
        scene.ClearLog();
        manager->ShowTutorial(index);
        manager->HideTutorial(index);
        const std::string number = std::to_string(index);
        const std::string expected = index == 3 ? "Tutorial at index 3 is missing"
                                                : "Tutorial index " + number +
                                                      " is out of range: there are 4 "
                                                      "tutorials";
        EXPECT_EQ(scene.CountLogged(LogLevel::Error, expected), 2) << scene.Dump(LogLevel::Error);
        EXPECT_TRUE(journal.empty());
        EXPECT_FALSE(On("First"));
        EXPECT_TRUE(On("Plain"));
    }
}
