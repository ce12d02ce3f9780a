// Shared set-up of the screen interface tests: a scene with a screen canvas, helpers that lay out
// rectangles, and a finger that feeds the pointer and runs one frame per step.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Screen.h"
#include "Engine/Input/Pointer.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/PointerEventTrigger.h"
#include "Engine/UI/RectTransform.h"
#include "Harness/TestScene.h"

namespace Testing {

struct RectLayout {
    Engine::Vector2 anchorMin{0.5f};
    Engine::Vector2 anchorMax{0.5f};
    Engine::Vector2 pivot{0.5f};
    Engine::Vector2 size{100.0f};
    Engine::Vector2 position{0.0f};
};

class UITest : public ::testing::Test {
protected:
    UITest() { Engine::Screen::SetSize(1080, 1920); }
    ~UITest() override { Engine::Screen::SetSize(1080, 1920); }

    Engine::Canvas& MakeCanvas(const std::string& name = "Canvas") {
        return scene.CreateObject(name).AddComponent<Engine::Canvas>();
    }
    Engine::RectTransform& MakeRect(const std::string& name, Engine::Transform& parent,
                                    const RectLayout& layout) {
        Engine::SceneObject& object = scene.CreateObject(name, &parent);
        auto& rect = object.AddComponent<Engine::RectTransform>();
        rect.anchorMin = layout.anchorMin;
        rect.anchorMax = layout.anchorMax;
        rect.pivot = layout.pivot;
        rect.sizeDelta = layout.size;
        rect.SetAnchoredPosition(layout.position);
        return rect;
    }
    // A rectangle of `size` centred on a screen point (canvas at scale 1) with a raycast image.
    Engine::Image& MakeImage(const std::string& name, Engine::Transform& parent, Engine::Vector2 centre,
                             Engine::Vector2 size) {
        RectLayout layout;
        layout.anchorMin = layout.anchorMax = Engine::Vector2(0.0f);
        layout.size = size;
        layout.position = centre;
        auto& rect = MakeRect(name, parent, layout);
        return rect.GetSceneObject().AddComponent<Engine::Image>();
    }

    // One frame with the finger in the given state.
    void Press(Engine::Vector2 at) { Feed(true, at); }
    void Drag(Engine::Vector2 to) { Feed(true, to); }
    void Lift(Engine::Vector2 at) { Feed(false, at); }
    void Feed(bool pressed, Engine::Vector2 at, float seconds = 1.0f / 60.0f) {
        Engine::Pointer::Feed(pressed, at);
        scene.Step(seconds);
    }

    TestScene scene;
};

// Writes "label:Kind" into a journal for every pointer event its object receives.
inline void RecordPointerEvents(Engine::SceneObject& object, const std::string& label,
                                std::vector<std::string>& journal) {
    auto& trigger = object.AddComponent<Engine::PointerEventTrigger>();
    const std::pair<Engine::PointerEventKind, const char*> kinds[] = {
        {Engine::PointerEventKind::PointerEnter, "Enter"}, {Engine::PointerEventKind::PointerExit, "Exit"},
        {Engine::PointerEventKind::PointerDown, "Down"},   {Engine::PointerEventKind::PointerUp, "Up"},
        {Engine::PointerEventKind::PointerClick, "Click"}, {Engine::PointerEventKind::PointerDrag, "Drag"}};
    for (auto [kind, name] : kinds) {
        std::string line = label + ":" + name;
        trigger.Add(kind).Subscribe(&trigger, [&journal, line] { journal.push_back(line); });
    }
}

} // namespace Testing
