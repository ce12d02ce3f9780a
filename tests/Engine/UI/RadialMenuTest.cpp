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

// A full wheel opened with the finger at an edge or a corner of the screen moves just enough to show every
// button on the screen: an axis that needs no move keeps the finger's coordinate, one that does puts the
// outermost buttons on the edge. The finger, off the centre then, chooses nothing where it rests, and
// chooses the button it is moved onto.
TEST_F(RadialMenuTest, AWheelOpenedAtAnEdgeMovesJustEnoughToShowEveryButtonOnTheScreen) {
    const RadialButtonInfo records[] = {pistol, rifle, shotgun, sniper, Record("knife"), Record("gun")};
    for (int i = 0; i < 6; ++i)
        Register(records[i], i);
    // Six slots of 180 units, 300 from the centre: the buttons reach 390 units up and down, 350 sideways.
    const float up = 390.0f, side = 300.0f * std::cos(glm::radians(30.0f)) + 90.0f;
    struct Case {
        const char* where;
        Vector2 finger;
        Vector2 centre; // where the wheel must open
    };
    const Case cases[] = {
        {"the middle", {540, 960}, {540, 960}},
        {"the left edge", {40, 960}, {side, 960}},
        {"the right edge", {1060, 900}, {1080 - side, 900}},
        {"the bottom edge", {500, 30}, {500, up}},
        {"the top edge", {600, 1900}, {600, 1920 - up}},
        {"the bottom-left corner", {45, 80}, {side, up}},
        {"the bottom-right corner", {1075, 5}, {1080 - side, up}},
        {"the top-left corner", {0, 1920}, {side, 1920 - up}},
        {"the top-right corner", {1000, 1700}, {1080 - side, 1920 - up}},
        {"off the screen", {-50, 2000}, {side, 1920 - up}},
    };
    for (const Case& c : cases) {
        journal.clear();
        Press(c.finger);
        menu->SetPosition({c.finger, 0});
        menu->Open();
        scene.Run(0.3f); // the opening transition
        const Vector3 centre = menu->GetTransform().Position();
        EXPECT_NEAR(centre.x, c.centre.x, 0.01f) << c.where;
        EXPECT_NEAR(centre.y, c.centre.y, 0.01f) << c.where;
        for (size_t i = 0; i < menu->Wheel()->ChildCount(); ++i) {
            SceneObject& button = menu->Wheel()->Child(i);
            if (!button.ActiveSelf()) continue;
            for (const Vector3& corner : button.GetComponent<RectTransform>()->WorldCorners()) {
                EXPECT_GE(corner.x, -0.01f) << c.where << ", " << button.Name();
                EXPECT_LE(corner.x, 1080.01f) << c.where << ", " << button.Name();
                EXPECT_GE(corner.y, -0.01f) << c.where << ", " << button.Name();
                EXPECT_LE(corner.y, 1920.01f) << c.where << ", " << button.Name();
            }
        }
        // Lifting where the finger rests chooses nothing, even on a wheel moved away from it.
        Drag(c.finger + Vector2(10, 10));
        EXPECT_EQ(menu->HoveredIndex(), -1) << c.where;
        // The shotgun's button (slot 2, lower right) is chosen by moving onto it.
        const float angle = glm::radians(90.0f - 360.0f * 2 / 6);
        const Vector2 onShotgun = Vector2(centre) + 300.0f * Vector2(std::cos(angle), std::sin(angle));
        Drag(onShotgun);
        EXPECT_EQ(menu->HoveredIndex(), 2) << c.where;
        Lift(onShotgun);
        EXPECT_EQ(journal.back(), "chose shotgun") << c.where;
        scene.Run(0.3f); // the closing transition
        EXPECT_FALSE(menu->IsShown()) << c.where;
    }
    // Where the finger rests it may point at a button, which is chosen once the finger has left that point.
    journal.clear();
    Press({45, 80});
    menu->SetPosition({45, 80, 0});
    menu->Open();
    scene.Run(0.3f);
    Lift({45, 80});
    EXPECT_EQ(journal, (std::vector<std::string>{"opened"}))
        << "a lift where the wheel opened chooses nothing";
    scene.Run(0.3f);
}

// A wheel larger than the screen cannot show every button: it is centred on the screen in that direction.
TEST_F(RadialMenuTest, AWheelLargerThanTheScreenIsCentredOnIt) {
    Register(pistol, 0);
    Register(rifle, 1);
    Register(shotgun, 2);
    Register(sniper, 3);
    menu->radius = 1000.0f; // 2180 units from the left button's left edge to the right button's right edge
    Screen::SetSize(1080, 2400);
    menu->SetPosition({100, 100, 0});
    menu->Open();
    const Vector3 centre = menu->GetTransform().Position();
    EXPECT_NEAR(centre.x, 540.0f, 0.01f) << "too wide: centred";
    EXPECT_NEAR(centre.y, 1090.0f, 0.01f) << "high enough: just off the bottom edge";
}
