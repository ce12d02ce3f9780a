#include <gtest/gtest.h>

#include <fmt/format.h>

#include "Brackwater/Manager/InputManager.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Screen.h"
#include "Engine/Input/Pointer.h"
#include "Engine/Render/Camera.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/PointerEventTrigger.h"
#include "Engine/UI/RectTransform.h"
#include "Harness/TestScene.h"

using Brackwater::Manager::InputManager;
using Engine::Vector2;
using Strings = std::vector<std::string>;

namespace {

// A main camera and a touch area over the whole screen carrying the input manager; every event it raises
// is written into a journal.
struct TouchScene {
    ~TouchScene() { Engine::Screen::SetSize(1080, 1920); }

    // Before the scene, which may still raise a release while it is torn down.
    Strings journal;

    void Build(int width, int height) {
        Engine::Screen::SetSize(width, height);
        Engine::SceneObject& cameraObject = scene.CreateObject("MainCamera");
        cameraObject.SetTag(Engine::Camera::MainCameraTag);
        cameraObject.AddComponent<Engine::Camera>();
        Engine::SceneObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<Engine::Canvas>();
        area = &scene.CreateObject("TouchArea", &canvas.GetTransform());
        auto& rect = area->AddComponent<Engine::RectTransform>();
        rect.SetAnchors({0, 0}, {1, 1});
        rect.sizeDelta = {0, 0};
        area->AddComponent<Engine::Image>();
        input = &area->AddComponent<InputManager>();
        InputManager::OnPress->Subscribe(nullptr,
                                         std::function<void()>([this] { journal.push_back("press"); }));
        InputManager::OnRelease->Subscribe(nullptr,
                                           std::function<void()>([this] { journal.push_back("release"); }));
        InputManager::OnDrag->Subscribe(nullptr, std::function<void(Vector2)>([this](Vector2 step) {
                                            journal.push_back(
                                                fmt::format("drag {:.2f} {:.2f}", step.x, step.y));
                                        }));
        scene.Step();
    }
    void Feed(bool pressed, Vector2 at) {
        Engine::Pointer::Feed(pressed, at);
        scene.Step();
    }

    Testing::TestScene scene;
    Engine::SceneObject* area = nullptr;
    InputManager* input = nullptr;
};

} // namespace

// A drag across the whole screen in one frame is one reference screen, whatever the screen's size.
TEST(InputManager, TheDragStepIsScaledToTheReferenceScreen) {
    struct Case {
        int width, height;
        Vector2 from, to;
        const char* step;
    };
    const Case cases[] = {
        {1080, 1920, {0, 960}, {1080, 960}, "drag 1.00 0.00"},
        {540, 960, {0, 480}, {540, 480}, "drag 2.00 0.00"},
        {1080, 960, {540, 0}, {540, 960}, "drag 0.00 2.00"},
        {540, 960, {270, 480}, {405, 240}, "drag 0.50 -0.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} x {}", c.width, c.height));
        TouchScene t;
        t.Build(c.width, c.height);
        t.Feed(true, c.from);
        t.journal.clear();
        t.Feed(true, c.to);
        EXPECT_EQ(t.journal, Strings{c.step});
        t.Feed(false, c.to);
    }
}

// Press, a frame held still, a move, and a release: the drag runs every frame from the press on, also
// without movement, and stops with the single release.
TEST(InputManager, PressDragAndReleaseFollowThePointer) {
    TouchScene t;
    t.Build(1080, 1920);
    t.Feed(true, {540, 960});
    t.Feed(true, {540, 960});
    t.Feed(true, {810, 960});
    t.Feed(true, {810, 960});
    t.Feed(false, {810, 960});
    t.Feed(false, {810, 960});
    t.Feed(false, {0, 0});
    EXPECT_EQ(t.journal, (Strings{"press", "drag 0.00 0.00", "drag 0.00 0.00", "drag 0.25 0.00",
                                  "drag 0.00 0.00", "release"}));
}

TEST(InputManager, APressOffTheTouchAreaIsNotHeard) {
    TouchScene t;
    t.Build(1080, 1920);
    auto& rect = *t.area->GetComponent<Engine::RectTransform>();
    rect.SetAnchors({0, 0}, {0.5f, 1});
    t.Feed(true, {800, 960});
    t.Feed(true, {900, 960});
    t.Feed(false, {900, 960});
    EXPECT_EQ(t.journal, Strings{});
}

// The touch area's pointer callbacks are appended to a dispatcher already on the object.
TEST(InputManager, AnExistingDispatcherGetsTheEntries) {
    TouchScene t;
    Engine::SceneObject& cameraObject = t.scene.CreateObject("MainCamera");
    cameraObject.SetTag(Engine::Camera::MainCameraTag);
    cameraObject.AddComponent<Engine::Camera>();
    Engine::SceneObject& object = t.scene.CreateObject("TouchArea");
    auto& trigger = object.AddComponent<Engine::PointerEventTrigger>();
    trigger.Add(Engine::PointerEventKind::PointerClick);
    object.AddComponent<InputManager>();
    ASSERT_EQ(object.GetComponents<Engine::PointerEventTrigger>().size(), 1u);
    std::vector<Engine::PointerEventKind> kinds;
    for (auto& entry : trigger.entries)
        kinds.push_back(entry.kind);
    EXPECT_EQ(kinds,
              (std::vector{Engine::PointerEventKind::PointerClick, Engine::PointerEventKind::PointerDown,
                           Engine::PointerEventKind::PointerUp}));
}

// A touch area switched off while pressed never hears the lift: its press ends there, with a release, and
// no drag comes back when it is switched on again.
TEST(InputManager, SwitchingOffWhilePressedReleases) {
    TouchScene t;
    t.Build(1080, 1920);
    t.Feed(true, {540, 960});
    t.journal.clear();
    t.area->SetActive(false);
    t.Feed(true, {600, 960});
    t.Feed(false, {600, 960});
    t.area->SetActive(true);
    t.Feed(false, {600, 960});
    EXPECT_EQ(t.journal, Strings{"release"});
}
