// The shipped scene on screens of every shape: a press put down behind the fade into play, the weapon
// wheel opened at the edges of a phone's screen, the lens refitted when the window changes size, and the
// portrait layout kept on a landscape screen.
#include <gtest/gtest.h>

#include <cmath>
#include <fmt/format.h>
#include <string>

#include "Brackwater/Manager/ActionMode.h"
#include "Brackwater/Manager/PrefsManager.h"
#include "Brackwater/RegisterTypes.h"
#include "Engine/Cameras/VirtualCamera.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Transform.h"
#include "Engine/Input/Pointer.h"
#include "Engine/Registry/EngineTypes.h"
#include "Engine/Render/Camera.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Joystick.h"
#include "Engine/UI/RadialMenu.h"
#include "Engine/UI/RectTransform.h"
#include "Harness/TestScene.h"
#include "ShippedSceneFixture.h"
#include "Tarnfield/RegisterTypes.h"

namespace {

class ShippedScreen : public Testing::ShippedSceneFixture {
protected:
    ~ShippedScreen() override {
        Engine::Screen::SetSize(1080, 1920);
        Engine::Screen::SetWidestAspect(0.0f);
    }

    Engine::Vector3 PlayerPosition() { return scene.Find("Player")->GetTransform().Position(); }
    Engine::Image& Fade() { return *scene.Find("Canvas/Transition")->GetComponent<Engine::Image>(); }

    // Every weapon owned, on the second level's home screen (its enemies stay put in the shop mode).
    void StartWithEveryWeapon() {
        for (const char* key : {"pistol", "knife", "rifle", "shotgun", "sniper", "machinegun"})
            scene.Prefs().SetInt(key, 1);
        scene.Prefs().SetInt(Brackwater::Manager::PrefsManager::LevelIndexKey, 1);
        Start();
    }
};

// The seconds after the switch into play at which the finger goes down, while the fade still covers the
// screen (it clears 0.6 s after the switch).
class PressBehindTheFade : public ShippedScreen, public ::testing::WithParamInterface<float> {};

} // namespace

// A finger put on the joystick while the fade into play is still up is held there and dragged forward: once
// the fade stops taking presses, the press counts and the character walks, without the finger being lifted.
// The fade keeps its timing.
TEST_P(PressBehindTheFade, WalksOnceTheFadeIsGone) {
    Start();
    Tap("Canvas/HomeUI/ActionButton");
    auto action = scene.FindFirst<Brackwater::Manager::ActionMode>();
    ASSERT_TRUE(action);
    ASSERT_TRUE(scene.RunUntil([&] { return action->IsActive(); }, 1.0f, 50)) << "the switch into play";
    scene.Run(GetParam(), 50);
    ASSERT_TRUE(Fade().IsActiveAndEnabled()) << "still behind the fade";

    const Engine::Vector2 touch{540.0f, 500.0f};
    Engine::Pointer::Feed(true, touch);
    scene.Step(Step);
    Engine::Pointer::Feed(true, touch + Engine::Vector2(0.0f, 300.0f));
    scene.Step(Step);
    auto joystick = scene.Find("Canvas/Joystick")->GetComponent<Engine::Joystick>();
    EXPECT_FALSE(joystick->Touched()) << "the fade takes the press while it is up";

    // The finger held there, fed every frame as a window does.
    auto hold = [&] {
        Engine::Pointer::Feed(true, touch + Engine::Vector2(0.0f, 300.0f));
        scene.Step(Step);
    };
    float covered = GetParam() + 2 * Step;
    while (Fade().IsActiveAndEnabled() && covered < 2.0f) {
        hold();
        covered += Step;
    }
    EXPECT_NEAR(covered, 0.6f, 1.5f * Step) << "the fade clears on its own time, 0.6 s after the switch";
    const Engine::Vector3 before = PlayerPosition();
    for (int frame = 0; frame < 30; ++frame)
        hold();
    EXPECT_TRUE(joystick->Touched());
    EXPECT_GT(PlayerPosition().z - before.z, 0.5f) << "walks forward with the finger held up the screen";
    EXPECT_FALSE(Engine::RadialMenu::Find("WeaponMenu")->IsOpen()) << "a steering finger opens no wheel";
    Engine::Pointer::Feed(false, touch + Engine::Vector2(0.0f, 300.0f));
    scene.Step(Step);
    EXPECT_FALSE(joystick->Touched());
}

INSTANTIATE_TEST_SUITE_P(ShippedScreen, PressBehindTheFade, ::testing::Values(0.0f, 0.2f, 0.4f),
                         [](const auto& info) {
                             return fmt::format("at_{}_ms", int(info.param * 1000 + 0.5f));
                         });

namespace {

// A screen by its drawable size: a phone's page, and a landscape window that keeps the portrait layout.
struct Drawable {
    int width, height;
};
class WheelAtTheEdges : public ShippedScreen, public ::testing::WithParamInterface<Drawable> {};

} // namespace

// With every weapon owned, the wheel held open at every edge and corner of the joystick's area shows all
// six buttons inside the screen (the view), and a weapon is still chosen on it.
TEST_P(WheelAtTheEdges, ShowEveryButtonOnTheScreenAndAChoiceWorks) {
    Engine::Screen::SetSize(GetParam().width, GetParam().height);
    StartWithEveryWeapon();
    const float width = static_cast<float>(Engine::Screen::Width());
    const float height = static_cast<float>(Engine::Screen::Height());
    auto menu = Engine::RadialMenu::Find("WeaponMenu");
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->SlotCount(), 6);
    struct Case {
        const char* where;
        Engine::Vector2 finger; // fractions of the view, y up; the joystick takes the lower 60%
    };
    const Case cases[] = {
        {"bottom-left corner", {0.11f, 0.04f}}, // (45, 880) from the top-left of a 412 x 915 page
        {"bottom-right corner", {0.92f, 0.02f}},
        {"left edge", {0.02f, 0.33f}},
        {"right edge", {0.98f, 0.28f}},
        {"bottom edge", {0.5f, 0.005f}},
        {"top-left of the area", {0.04f, 0.59f}},
        {"top-right of the area", {0.97f, 0.595f}},
        {"middle", {0.5f, 0.33f}},
    };
    const char* weapons[] = {"Pistol", "Knife", "Rifle", "Shotgun", "Sniper", "MachineGun"};
    int slot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const Engine::Vector2 finger{c.finger.x * width, c.finger.y * height};
        Engine::Pointer::Feed(true, finger);
        ASSERT_TRUE(scene.RunUntil([&] { return menu->IsOpen(); }, 0.7f, 50));
        scene.Run(0.3f, 50); // the opening transition, on unscaled time
        int shown = 0;
        for (size_t i = 0; i < menu->Wheel()->ChildCount(); ++i) {
            Engine::SceneObject& button = menu->Wheel()->Child(i);
            if (!button.ActiveSelf()) continue;
            ++shown;
            for (const Engine::Vector3& corner :
                 button.GetComponent<Engine::RectTransform>()->WorldCorners()) {
                EXPECT_GE(corner.x, -0.01f) << button.Name();
                EXPECT_LE(corner.x, width + 0.01f) << button.Name();
                EXPECT_GE(corner.y, -0.01f) << button.Name();
                EXPECT_LE(corner.y, height + 0.01f) << button.Name();
            }
        }
        EXPECT_EQ(shown, 6);

        // The next weapon not in hand, chosen through the wheel's centre and onto its button.
        do
            slot = (slot + 1) % 6;
        while (!menu->ButtonSelectable(slot));
        const Engine::Vector3 centre = menu->GetTransform().Position();
        const Engine::Vector3 button =
            menu->Wheel()->Child(static_cast<size_t>(slot)).GetTransform().Position();
        Engine::Pointer::Feed(true, {centre.x, centre.y});
        scene.Step(Step);
        Engine::Pointer::Feed(true, {button.x, button.y});
        scene.Step(Step);
        EXPECT_EQ(menu->HoveredIndex(), slot);
        Engine::Pointer::Feed(false, {button.x, button.y});
        scene.Run(0.5f, 50);
        EXPECT_FALSE(menu->IsShown());
        EXPECT_TRUE(scene.Find(std::string("Player/") + weapons[slot])->ActiveSelf()) << weapons[slot];
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedScreen, WheelAtTheEdges,
                         ::testing::Values(Drawable{412, 915}, Drawable{1280, 720}), [](const auto& info) {
                             return fmt::format("{}x{}", info.param.width, info.param.height);
                         });

// A landscape window keeps the portrait layout: the shipped framing narrows the view to a centred 9:16
// strip, the interface is laid out in it at the portrait scale (PLAY under the title, not over it, the
// wheel smaller than the screen), and a tap on PLAY where it is drawn takes the game into play.
TEST_F(ShippedScreen, ALandscapeWindowKeepsThePortraitLayoutInACentredStrip) {
    Engine::Screen::SetSize(1280, 720);
    Start();
    EXPECT_EQ(Engine::Screen::View(), (Engine::ScreenArea{437, 0, 405, 720}));
    auto rectOf = [&](const char* path) {
        const auto corners = scene.Find(path)->GetComponent<Engine::RectTransform>()->WorldCorners();
        return std::pair{Engine::Vector2(corners[0]), Engine::Vector2(corners[2])};
    };
    const auto [titleMin, titleMax] = rectOf("Canvas/HomeUI/Title");
    const auto [playMin, playMax] = rectOf("Canvas/HomeUI/ActionButton");
    EXPECT_LT(playMax.y, titleMin.y) << "PLAY lies under the title";
    for (const Engine::Vector2& p : {titleMin, titleMax, playMin, playMax}) {
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LE(p.x, 405.0f);
    }
    auto menu = Engine::RadialMenu::Find("WeaponMenu");
    const float wheel =
        2.0f * (menu->radius + 0.5f * menu->buttonSize.y) * std::abs(menu->GetTransform().LossyScale().x);
    EXPECT_LT(wheel, 720.0f) << "the wheel fits the screen's height";

    Tap("Canvas/HomeUI/ActionButton");
    auto action = scene.FindFirst<Brackwater::Manager::ActionMode>();
    ASSERT_TRUE(action);
    EXPECT_TRUE(scene.RunUntil([&] { return action->IsActive(); }, 1.0f, 50)) << "in play after the fade";
}

// On a phone with a notch and a home bar the controls keep out of the insets (the level label under the
// notch, the joystick's area above the home bar), while the fade into play still covers the whole screen.
TEST_F(ShippedScreen, TheControlsKeepOutOfAPhonesInsetsAndTheFadeCoversTheWholeScreen) {
    Engine::Screen::SetSize(1080, 2340);
    Engine::Screen::SetSafeInsets({0, 90, 0, 130});
    Start();
    auto corners = [&](const char* path) {
        return scene.Find(path)->GetComponent<Engine::RectTransform>()->WorldCorners();
    };
    EXPECT_LE(corners("Canvas/GameUI/LevelText")[2].y, 2340.0f - 130.0f) << "under the notch";
    EXPECT_GE(corners("Canvas/Joystick")[0].y, 90.0f) << "above the home bar";
    const auto fade = corners("Canvas/Transition");
    EXPECT_LE(fade[0].x, 0.0f);
    EXPECT_LE(fade[0].y, 0.0f);
    EXPECT_GE(fade[2].x, 1080.0f);
    EXPECT_GE(fade[2].y, 2340.0f);
    Engine::Screen::SetSafeInsets({});
}

// The play camera's lens follows the window: authored at 55 degrees, 60.6 on a 1080 x 2340 phone, and back
// to 55 when the window is 1080 x 1920 again; the main camera shows it through the mixer.
TEST_F(ShippedScreen, TheLensIsRefittedWhenTheScreenChangesSize) {
    Start();
    auto gameCam = scene.Find("CameraRig/GameCam")->GetComponent<Engine::VirtualCamera>();
    auto mainCamera = scene.Find("CameraRig/MainCamera")->GetComponent<Engine::Camera>();
    EXPECT_NEAR(gameCam->lens.fieldOfView, 55.0f, 1e-3f);
    struct Size {
        int width, height;
        float fieldOfView;
    };
    for (const Size& size : {Size{1080, 2340, 60.6f}, Size{1080, 2400, 61.4f}, Size{1080, 1920, 55.0f}}) {
        Engine::Screen::SetSize(size.width, size.height);
        scene.Step(Step);
        scene.Step(Step);
        EXPECT_NEAR(gameCam->lens.fieldOfView, size.fieldOfView, 1e-3f) << size.width << "x" << size.height;
        EXPECT_NEAR(mainCamera->fieldOfView, size.fieldOfView, 1e-3f) << size.width << "x" << size.height;
    }
}
