#include "UIFixture.h"

#include <cmath>

#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/UI/RadialButtonInfo.h"
#include "Engine/UI/RadialMenu.h"
#include "Engine/UI/Text.h"

using namespace Engine;

namespace {

RadialButtonInfo Record(const std::string& key) {
    RadialButtonInfo info;
    info.key = key;
    info.name = key + " name";
    info.icon = key + ".png";
    return info;
}

// A wheel of four slots centred on the screen, at a canvas scale of 1: slot 0 at the top, then clockwise
// right, bottom, left, each 300 pixels from the centre.
class RadialMenuTest : public Testing::UITest {
protected:
    RadialMenuTest() {
        Canvas& canvas = MakeCanvas();
        SceneObject& object = scene.CreateObject("WeaponMenu", &canvas.GetTransform());
        object.AddComponent<RectTransform>();
        menu = &object.AddComponent<RadialMenu>();
        menu->SetPosition({540, 960, 0});
        menu->OnOpened.Subscribe(menu, [this] { journal.push_back("opened"); });
        menu->OnClosed.Subscribe(menu, [this] { journal.push_back("closed"); });
        menu->OnButtonEntered.Subscribe(
            menu, [this](int index) { journal.push_back("entered " + std::to_string(index)); });
    }
    void Register(const RadialButtonInfo& info, int position) {
        menu->AddButton(info, position, menu,
                        [this](const std::string& key) { journal.push_back("chose " + key); });
    }
    // Screen point of slot `index` of `count` (slot 0 at the top, clockwise).
    static Vector2 SlotPoint(int index, int count, float distance = 300) {
        float angle = glm::radians(90.0f - 360.0f * static_cast<float>(index) / static_cast<float>(count));
        return Vector2(540, 960) + distance * Vector2(std::cos(angle), std::sin(angle));
    }

    RadialMenu* menu = nullptr;
    std::vector<std::string> journal;
    RadialButtonInfo pistol = Record("pistol"), rifle = Record("rifle"), shotgun = Record("shotgun"),
                     sniper = Record("sniper");
};

} // namespace

TEST_F(RadialMenuTest, MenusAreFoundByTheirName) {
    EXPECT_EQ(RadialMenu::Find("WeaponMenu").Get(), menu);
    EXPECT_FALSE(scene.Logged(LogLevel::Warning, "could not be found"));
    EXPECT_FALSE(RadialMenu::Find("ShopMenu"));
    EXPECT_TRUE(scene.Logged(LogLevel::Warning, "Radial menu \"ShopMenu\" could not be found"));
    menu->GetSceneObject().Destroy();
    scene.Step();
    EXPECT_FALSE(RadialMenu::Find("WeaponMenu")) << "a destroyed menu is none";
}

TEST_F(RadialMenuTest, HoldPointLiftChoosesTheButtonAndClosesAfterTheTransition) {
    Register(pistol, 0);
    Register(rifle, 1);
    Register(shotgun, 2);
    Register(sniper, 3);
    // The game slows to a fifth while the wheel is open; the wheel's own timing must not slow with it.
    menu->OnOpened.Subscribe(menu, [] { Time::SetTimeScale(0.2f); });
    menu->OnClosed.Subscribe(menu, [] { Time::SetTimeScale(1.0f); });

    Press({540, 960});
    menu->Open();
    EXPECT_EQ(journal, (std::vector<std::string>{"opened"})) << "opened at once";
    EXPECT_TRUE(menu->IsOpen());
    menu->Open();
    EXPECT_EQ(journal.size(), 1u) << "opening an open wheel does nothing";
    Drag({545, 955});
    EXPECT_EQ(menu->HoveredIndex(), -1) << "the centre points at nothing";
    Drag(SlotPoint(1, 4));
    Drag(SlotPoint(1, 4, 200));
    EXPECT_EQ(menu->HoveredIndex(), 1);
    Lift(SlotPoint(1, 4, 200));
    EXPECT_EQ(journal, (std::vector<std::string>{"opened", "entered 1", "chose rifle"}));
    EXPECT_FALSE(menu->IsOpen()) << "closing begins with the lift";
    EXPECT_TRUE(menu->IsShown());

    // 0.15 s of unscaled closing transition at 60 frames a second.
    float seconds = 0;
    while (menu->IsShown() && seconds < 2.0f) {
        Lift(SlotPoint(1, 4, 200));
        seconds += 1.0f / 60.0f;
    }
    EXPECT_NEAR(seconds, menu->closeDuration, 1.5f / 60.0f)
        << "on unscaled time, despite a time scale of 0.2";
    EXPECT_EQ(journal.back(), "closed");
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(menu->Wheel()->ActiveSelf());
}

TEST_F(RadialMenuTest, PointingGoesByAngleAroundTheCentre) {
    Register(pistol, 0);
    Register(rifle, 1);
    Register(shotgun, 2);
    Register(sniper, 3);
    Screen::SetSize(540, 960); // half a pixel per unit: 300 units are 150 pixels
    menu->SetPosition({270, 480, 0});
    Press({270, 480});
    menu->Open();
    struct Case {
        Vector2 offset; // pixels from the centre
        int index;
    };
    const Case cases[] =
        {
            {{0, 150}, 0},   {{150, 0}, 1},   {{0, -150}, 2},   {{-150, 0}, 3},
            {{100, 110}, 0}, {{110, 100}, 1}, {{-100, 110}, 0}, {{-110, 100}, 3},
            {{0, 35}, -1},   {{0, 45}, 0}, // the dead radius of 80 units is 40 pixels here
            {{0, 2000}, 0},                // far outside the ring still counts
        };
    for (const Case& c : cases) {
        Drag(Vector2(270, 480) + c.offset);
        EXPECT_EQ(menu->HoveredIndex(), c.index) << c.offset.x << ", " << c.offset.y;
    }
}

TEST_F(RadialMenuTest, AnUnselectableButtonCannotBeEnteredOrChosen) {
    Register(pistol, 0);
    Register(rifle, 1);
    rifle.MakeUnselectable();
    EXPECT_FALSE(menu->ButtonSelectable(1));
    Press({540, 960});
    menu->Open();
    Drag(SlotPoint(0, 2));
    Drag(SlotPoint(1, 2));
    EXPECT_EQ(menu->HoveredIndex(), -1);
    Lift(SlotPoint(1, 2));
    scene.Run(0.5f);
    EXPECT_EQ(journal, (std::vector<std::string>{"opened", "entered 0", "closed"}))
        << "lifting on it chooses nothing, and the wheel still closes";

    rifle.MakeSelectable();
    Press({540, 960});
    menu->Open();
    Drag(SlotPoint(1, 2));
    Lift(SlotPoint(1, 2));
    EXPECT_EQ(journal.back(), "chose rifle");
}

TEST_F(RadialMenuTest, RecordOperationsBeforeRegistrationWarnAndChangeNothing) {
    pistol.MakeSelectable();
    pistol.MakeUnselectable();
    pistol.SetText("12");
    EXPECT_EQ(scene.CountLogged(LogLevel::Warning, "Radial button \"pistol\" is not registered"), 3);
    EXPECT_FALSE(pistol.Registered());
    Register(pistol, 0);
    EXPECT_TRUE(menu->ButtonSelectable(0)) << "the early MakeUnselectable left no trace";
    EXPECT_EQ(menu->ButtonText(0), "pistol name");
    RadialButtonInfo copy = pistol; // e.g. a settings asset handing out its record
    copy.SetText("12");
    EXPECT_EQ(menu->ButtonText(0), "12");
    EXPECT_EQ(scene.CountLogged(LogLevel::Warning, "is not registered"), 3);
}

// What a button shows: the name alone while its text is the name, the name over its own text once it has
// one (a weapon's ammunition), and both again after the record moves to another slot.
TEST_F(RadialMenuTest, AButtonShowsItsNameAndItsOwnTextBelow) {
    auto shown = [&](int index) {
        Transform& button = menu->Wheel()->GetTransform().GetChild(index);
        return button.Find("Name")->GetSceneObject().GetComponent<Text>()->text + " | " +
               button.Find("Label")->GetSceneObject().GetComponent<Text>()->text;
    };
    Register(pistol, 0);
    EXPECT_EQ(shown(0), "pistol name | ");
    pistol.SetText("12");
    EXPECT_EQ(shown(0), "pistol name | 12");
    Register(rifle, 0);
    pistol.SetText("11");
    EXPECT_EQ(shown(0), "rifle name | ");
    EXPECT_EQ(shown(1), "pistol name | 11");
}

// A button without an icon shows its text alone: an empty icon would draw as a blank plate over it.
TEST_F(RadialMenuTest, OnlyAButtonWithAnIconShowsTheIcon) {
    RadialButtonInfo plain = Record("knife");
    plain.icon.clear();
    Register(pistol, 0);
    Register(plain, 1);
    auto iconShown = [&](int index) {
        return menu->Wheel()->GetTransform().GetChild(index).Find("Icon")->GetSceneObject().ActiveSelf();
    };
    EXPECT_TRUE(iconShown(0));
    EXPECT_FALSE(iconShown(1));
}

TEST_F(RadialMenuTest, ButtonsTakeTheirPositionAddingSlotsWhereNoneIsFree) {
    Register(shotgun, 2); // slots 0 and 1 are made free
    EXPECT_EQ(menu->SlotCount(), 3);
    EXPECT_EQ(menu->ButtonKey(2), "shotgun");
    EXPECT_EQ(menu->ButtonKey(0), "");
    Register(pistol, 0);
    EXPECT_EQ(menu->SlotCount(), 3) << "a free slot is taken";
    Register(rifle, 0);
    EXPECT_EQ(menu->SlotCount(), 4) << "a taken slot gets a new button in front of it";
    EXPECT_EQ(menu->ButtonKey(0), "rifle");
    EXPECT_EQ(menu->ButtonKey(1), "pistol");
    pistol.SetText("7");
    EXPECT_EQ(menu->ButtonText(1), "7") << "the moved record still acts on its own button";

    // A free slot keeps its place on the wheel but cannot be pointed at.
    Press({540, 960});
    menu->Open();
    Drag(SlotPoint(2, 4));
    EXPECT_EQ(menu->HoveredIndex(), -1);
    Drag(SlotPoint(3, 4));
    EXPECT_EQ(menu->HoveredIndex(), 3);
}

TEST_F(RadialMenuTest, OpeningScalesTheWheelUpOnUnscaledTime) {
    Register(pistol, 0);
    Time::SetTimeScale(0.2f);
    Press({540, 960});
    menu->Open();
    EXPECT_TRUE(menu->Wheel()->ActiveSelf());
    EXPECT_FLOAT_EQ(menu->Wheel()->GetTransform().LocalScale().x, 0.0f);
    scene.Run(menu->openDuration + 0.05f);
    EXPECT_FLOAT_EQ(menu->Wheel()->GetTransform().LocalScale().x, 1.0f);
}

TEST_F(RadialMenuTest, OpeningWhileClosingEndsTheCloseFirst) {
    Register(pistol, 0);
    Press({540, 960});
    menu->Open();
    Lift({540, 960});
    ASSERT_TRUE(menu->IsShown());
    Press({540, 960});
    menu->Open();
    EXPECT_EQ(journal, (std::vector<std::string>{"opened", "closed", "opened"}));
    EXPECT_TRUE(menu->IsOpen());
}
