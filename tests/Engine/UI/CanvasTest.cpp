#include "UIFixture.h"

#include "Engine/Core/Transform.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/UISystem.h"

using namespace Engine;

namespace {

class CanvasFraming : public Testing::UITest {
protected:
    ~CanvasFraming() override {
        Screen::SetSafeInsets({});
        Screen::SetWidestAspect(0.0f);
    }
};

} // namespace

// A screen canvas lays itself over the safe area of the view and scales from the reference width to it: a
// portrait strip in a landscape window keeps the portrait layout, and a phone's notch and home bar stay
// outside it. A control anchored at the canvas's top-right corner shows where the canvas ends.
TEST_F(CanvasFraming, TheCanvasCoversTheSafeAreaOfTheViewAndScalesToIt) {
    Canvas& canvas = MakeCanvas();
    Testing::RectLayout corner;
    corner.anchorMin = corner.anchorMax = corner.pivot = Vector2(1.0f);
    RectTransform& topRight = MakeRect("TopRight", canvas.GetTransform(), corner);
    struct Case {
        const char* what;
        int width, height;
        float widest;
        ScreenInsets insets;
        Vector2 min, max; // the canvas's corners in view pixels
        float scale;
    };
    const Case cases[] = {
        {"the reference phone", 1080, 1920, 0.5625f, {}, {0, 0}, {1080, 1920}, 1.0f},
        {"a landscape window", 1280, 720, 0.5625f, {}, {0, 0}, {405, 720}, 0.375f},
        {"a landscape window, never narrowed", 1280, 720, 0.0f, {}, {0, 0}, {1280, 720}, 1280.0f / 1080.0f},
        {"a notch and a home bar", 1080, 2340, 0.5625f, {0, 90, 0, 130}, {0, 90}, {1080, 2210}, 1.0f},
        {"a turned phone", 2340, 1080, 0.5625f, {130, 60, 130, 0}, {0, 60}, {608, 1080}, 608.0f / 1080.0f},
    };
    for (const Case& c : cases) {
        Screen::SetSize(c.width, c.height);
        Screen::SetWidestAspect(c.widest);
        Screen::SetSafeInsets(c.insets);
        const auto corners = canvas.Rect().WorldCorners();
        EXPECT_NEAR(corners[0].x, c.min.x, 0.01f) << c.what;
        EXPECT_NEAR(corners[0].y, c.min.y, 0.01f) << c.what;
        EXPECT_NEAR(corners[2].x, c.max.x, 0.01f) << c.what;
        EXPECT_NEAR(corners[2].y, c.max.y, 0.01f) << c.what;
        EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-4f) << c.what;
        EXPECT_NEAR(topRight.WorldCorners()[2].x, c.max.x, 0.01f) << c.what;
        EXPECT_NEAR(topRight.WorldCorners()[2].y, c.max.y, 0.01f) << c.what;
    }
}

// In a landscape window the pointer reaches the controls at their place in the strip (view pixels).
TEST_F(CanvasFraming, AButtonInTheStripIsPressedWhereItIsDrawn) {
    Screen::SetSize(1280, 720);
    Screen::SetWidestAspect(0.5625f);
    Canvas& canvas = MakeCanvas();
    Testing::RectLayout layout;
    layout.anchorMin = layout.anchorMax = Vector2(0.5f, 0.68f);
    layout.size = {540, 160};
    RectTransform& rect = MakeRect("Play", canvas.GetTransform(), layout);
    rect.GetSceneObject().AddComponent<Image>();
    auto& button = rect.GetSceneObject().AddComponent<Button>();
    int clicks = 0;
    button.OnClick.Subscribe(&button, [&] { ++clicks; });
    // 0.68 of 720 up, the middle of 405; 540 units are 202.5 pixels.
    const Vector2 at{202.5f, 489.6f};
    EXPECT_EQ(scene.GetSystem<UISystem>().Raycast(at).Get(), &rect.GetSceneObject());
    EXPECT_FALSE(scene.GetSystem<UISystem>().Raycast(at + Vector2(102, 0))) << "past its right edge";
    Press(at);
    Lift(at);
    EXPECT_EQ(clicks, 1);
}
