#include "PlayerFixture.h"

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Time.h"
#include "Engine/Services/Haptics.h"
#include "Engine/Services/Prefs.h"
#include "Engine/UI/RadialMenu.h"
#include "Tarnfield/Pistol.h"
#include "Tarnfield/Player/WeaponMenuController.h"
#include "Tarnfield/WeaponData.h"

using namespace Engine;
using Tarnfield::WeaponData;
using Tarnfield::Player::WeaponMenuController;
using Testing::ExpectNear;

namespace {

std::shared_ptr<const WeaponData> Weapon(const std::string& key, bool isDefault = false) {
    auto weapon = std::make_shared<WeaponData>();
    weapon->buttonInfo.key = key;
    weapon->buttonInfo.name = key;
    weapon->isDefault = isDefault;
    return weapon;
}

// The player's game with the wheel: a "WeaponMenu" radial menu of 300-pixel radius on a screen canvas
// (scale 1) and the controller, with the pistol owned by default, the rifle bought in an earlier run and
// the shotgun not owned. Records what the controller's class-wide events carry.
class WeaponMenuControllerTest : public Testing::PlayerFixture {
protected:
    void BuildWheel(std::vector<AssetRef<WeaponData>> weapons) {
        BuildGame();
        SceneObject& canvas = scene.CreateObject("WheelCanvas");
        canvas.AddComponent<Canvas>();
        SceneObject& menuObject = scene.CreateObject("WeaponMenu", &canvas.GetTransform());
        menuObject.AddComponent<RectTransform>();
        menu = &menuObject.AddComponent<RadialMenu>();

        SceneObject& object = scene.CreateObject("WeaponWheel");
        object.SetActive(false);
        controller = &object.AddComponent<WeaponMenuController>();
        controller->weaponDataList = std::move(weapons);
        object.SetActive(true);

        WeaponMenuController::OnWeaponAdded->Subscribe(controller, [this](const AssetRef<WeaponData>& w) {
            journal.push_back("added " + w->WeaponKey());
        });
        WeaponMenuController::OnWeaponSelected->Subscribe(controller, [this](const AssetRef<WeaponData>& w) {
            journal.push_back("selected " + w->WeaponKey());
        });
    }
    void BuildWheel() {
        Prefs::SetInt("rifle", 1);
        BuildWheel({pistol, rifle, shotgun});
    }
    // Screen point of wheel slot `index` of `count` around the joystick's centre (slot 0 at the top).
    Vector2 SlotPoint(int index, int count) const {
        float angle = glm::radians(90.0f - 360.0f * static_cast<float>(index) / static_cast<float>(count));
        return joystickCentre + 200.0f * Vector2(std::cos(angle), std::sin(angle));
    }
    void Point(Vector2 at) {
        Pointer::Feed(true, at);
        scene.Step(Step);
    }
    void LiftAt(Vector2 at) {
        Pointer::Feed(false, at);
        scene.Step(Step);
    }

    AssetRef<WeaponData> pistol = Weapon("pistol", true), rifle = Weapon("rifle"),
                         shotgun = Weapon("shotgun");
    RadialMenu* menu = nullptr;
    WeaponMenuController* controller = nullptr;
    std::vector<std::string> journal;
};

} // namespace

TEST_F(WeaponMenuControllerTest, TheOwnedWeaponsAreRegisteredAndTheFirstEquippedOnTheFirstFrame) {
    BuildWheel();
    scene.Step(Step);
    EXPECT_EQ(journal, (std::vector<std::string>{"added pistol", "added rifle", "selected pistol"}));
    EXPECT_EQ(controller->SelectedWeaponData(), pistol);
    ASSERT_EQ(menu->SlotCount(), 2) << "the shotgun is not owned, so it has no button";
    EXPECT_EQ(menu->ButtonKey(0), "pistol");
    EXPECT_EQ(menu->ButtonKey(1), "rifle");

    Wait(1.0f);
    EXPECT_EQ(journal.size(), 3u) << "registered once, selected once";
}

TEST_F(WeaponMenuControllerTest, HoldingStillOpensTheSlowedWheelUnderTheFingerAndLiftingOnAButtonEquipsIt) {
    BuildWheel();
    scene.Step(Step);
    journal.clear();

    HoldFor({0, 0}, 0.4f);
    EXPECT_FALSE(menu->IsOpen()) << "0.4 s is not yet the hold time";
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    HoldFor({0, 0}, 0.12f);
    ASSERT_TRUE(menu->IsOpen());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.2f);
    ExpectNear(menu->GetTransform().Position(), Vector3(joystickCentre, 0.0f), 1e-3f,
               "centred under the finger");
    EXPECT_FALSE(joystick->Touched()) << "the joystick was released before the wheel opened";

    // The same finger points at the rifle's button (the lower of two) and is lifted there.
    Point(SlotPoint(1, 2));
    EXPECT_EQ(menu->HoveredIndex(), 1);
    EXPECT_EQ(scene.Haptics(), (std::vector<HapticKind>{HapticKind::Selection})) << "entering a button";
    LiftAt(SlotPoint(1, 2));
    EXPECT_EQ(journal, (std::vector<std::string>{"selected rifle"}));
    EXPECT_EQ(controller->SelectedWeaponData(), rifle);

    ASSERT_TRUE(scene.RunUntil([&] { return !menu->IsShown(); }, 1.0f));
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f) << "closing restores normal speed";
}

TEST_F(WeaponMenuControllerTest, TheCharacterStandsStillUntilTheWheelHasClosed) {
    BuildWheel();
    menu->closeDuration = 1.0f; // unscaled seconds, during which the game still runs at 0.2
    scene.Step(Step);
    HoldFor({0, 0}, 0.6f);
    ASSERT_TRUE(menu->IsOpen());
    const Vector3 start = PlayerTransform().Position();
    LiftAt(joystickCentre); // on the wheel's centre: nothing chosen, the wheel starts closing
    HoldFor({1, 0}, 0.6f);
    ASSERT_TRUE(menu->IsShown());
    ASSERT_GT(joystick->Direction().x, 0.5f) << "a new touch steers the joystick";
    ExpectNear(PlayerTransform().Position(), start, 1e-4f, "frozen while the wheel is up");
    HoldFor({1, 0}, 0.6f);
    ASSERT_FALSE(menu->IsShown());
    EXPECT_GT(PlayerTransform().Position().x, start.x + 0.1f) << "moves again once the wheel has closed";
}

// A still hold that is interrupted, by the finger or by a level load, does not open the wheel.
struct HoldCase {
    const char* what;
    struct Move {
        enum Kind { Hold, Lift, LevelLoaded } kind;
        Vector2 direction;
        float seconds;
    };
    std::vector<Move> moves;
    bool opens;
};

void PrintTo(const HoldCase& c, std::ostream* os) {
    *os << c.what;
}

class WeaponMenuHoldTest : public WeaponMenuControllerTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(WeaponMenuHoldTest, OpensOnlyAfterAnUninterruptedStillHold) {
    BuildWheel();
    scene.Step(Step);
    for (const HoldCase::Move& move : GetParam().moves) {
        if (move.kind == HoldCase::Move::Hold) HoldFor(move.direction, move.seconds);
        if (move.kind == HoldCase::Move::Lift) Lift();
        if (move.kind == HoldCase::Move::LevelLoaded)
            Brackwater::Manager::LevelManager::OnLevelLoaded->Raise();
        EXPECT_FALSE(menu->IsOpen() && !GetParam().opens) << GetParam().what;
    }
    EXPECT_EQ(menu->IsOpen(), GetParam().opens) << GetParam().what;
    EXPECT_FLOAT_EQ(Time::TimeScale(), GetParam().opens ? 0.2f : 1.0f) << GetParam().what;
}

using M = HoldCase::Move;
INSTANTIATE_TEST_SUITE_P(
    Holds, WeaponMenuHoldTest,
    ::testing::Values(HoldCase{"still for the hold time", {{M::Hold, {0, 0}, 0.52f}}, true},
                      HoldCase{"still inside the dead zone", {{M::Hold, {0.05f, 0}, 0.52f}}, true},
                      HoldCase{"lifted early: the next touch starts from 0",
                               {{M::Hold, {0, 0}, 0.3f}, {M::Lift, {}, 0}, {M::Hold, {0, 0}, 0.3f}},
                               false},
                      HoldCase{
                          "dragged out of the dead zone; back at the centre does not restart",
                          {{M::Hold, {0, 0}, 0.3f}, {M::Hold, {0.5f, 0}, 0.02f}, {M::Hold, {0, 0}, 0.6f}},
                          false},
                      HoldCase{"a touch that lands away from the centre",
                               {{M::Hold, {0.5f, 0}, 0.02f}, {M::Hold, {0, 0}, 0.6f}},
                               false},
                      HoldCase{"a level load mid-hold; the timer needs a new touch",
                               {{M::Hold, {0, 0}, 0.3f}, {M::LevelLoaded, {}, 0}, {M::Hold, {0, 0}, 0.6f}},
                               false}),
    [](const ::testing::TestParamInfo<HoldCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(WeaponMenuControllerTest, AWeaponKeyAlreadyOnTheWheelKeepsItsFirstRegistration) {
    AssetRef<WeaponData> twin = Weapon("pistol", true);
    BuildWheel({pistol, twin, rifle});
    Prefs::SetInt("rifle", 1);
    scene.Step(Step);
    EXPECT_EQ(journal, (std::vector<std::string>{"added pistol", "added rifle", "selected pistol"}));
    EXPECT_EQ(controller->SelectedWeaponData(), pistol) << "the first asset stands for the key";
    EXPECT_EQ(scene.CountLogged(LogLevel::Warning, "Weapon is already on the wheel, not added again: pistol"),
              1);
    EXPECT_EQ(menu->ButtonKey(0), "pistol");
    EXPECT_EQ(menu->ButtonKey(2), "rifle");
    EXPECT_EQ(menu->ButtonKey(1), "") << "no second button for the key";
}

TEST_F(WeaponMenuControllerTest, AFirearmLoadsItsStoredRoundsWhenTheWheelRegistersIt) {
    Prefs::SetInt("pistolammo", 7);
    BuildGame();
    SceneObject& canvas = scene.CreateObject("WheelCanvas");
    canvas.AddComponent<Canvas>();
    SceneObject& menuObject = scene.CreateObject("WeaponMenu", &canvas.GetTransform());
    menuObject.AddComponent<RectTransform>();
    menu = &menuObject.AddComponent<RadialMenu>();
    SceneObject& weapon = scene.CreateObject("Pistol", &PlayerTransform());
    weapon.SetActive(false);
    auto& gun = weapon.AddComponent<Tarnfield::Pistol>();
    gun.data = pistol;
    weapon.SetActive(true);
    SceneObject& wheel = scene.CreateObject("WeaponWheel");
    wheel.SetActive(false);
    wheel.AddComponent<WeaponMenuController>().weaponDataList = {pistol};
    wheel.SetActive(true);

    scene.Step(Step);
    EXPECT_EQ(gun.Ammo(), 7);
    EXPECT_EQ(menu->ButtonText(0), "7");
    EXPECT_EQ(scene.CountLogged(LogLevel::Info, "Weapon Initialized! : Pistol"), 1);
}

TEST_F(WeaponMenuControllerTest, WithoutAWeaponMenuTheWeaponsAreStillAnnouncedAndEquipped) {
    BuildGame();
    SceneObject& object = scene.CreateObject("WeaponWheel");
    object.SetActive(false);
    controller = &object.AddComponent<WeaponMenuController>();
    controller->weaponDataList = {pistol};
    object.SetActive(true);
    WeaponMenuController::OnWeaponSelected->Subscribe(controller, [this](const AssetRef<WeaponData>& w) {
        journal.push_back("selected " + w->WeaponKey());
    });
    scene.Step(Step);
    EXPECT_EQ(journal, (std::vector<std::string>{"selected pistol"}));
    EXPECT_TRUE(scene.Logged(LogLevel::Warning, "Radial menu \"WeaponMenu\" could not be found"));
    HoldFor({0, 0}, 0.6f);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f) << "nothing to open";
}
