/*
 * Checks that tweens on an image and its rectangle change only the values they target, land on
 * their ends and can be stopped midway. The fixture puts one image on a canvas; the tests start
 * tweens on it, run the scene's clock and read the fields back. Runs outlast the duration where an
 * end value is compared exactly, and cover half of a one-second tween where a value in flight
 * matters.
 */
#include "UIFixture.h"

#include "Engine/Tween/Tweens.h"
#include "Engine/UI/UITweens.h"

using namespace Engine;

namespace {

class UITweensTest : public Testing::UITest {
protected:
    UITweensTest()
        : canvas(MakeCanvas()), image(MakeImage("Image", canvas.GetTransform(), {540, 960}, {200, 100})) {
        image.color = Color(0.2f, 0.4f, 0.6f, 1.0f);
    }
    RectTransform& Rect() { return *image.GetComponent<RectTransform>(); }
    // Must stay declared above image: members are built in this order, and the image is parented
    // to the canvas.
    Canvas& canvas;
    Image& image;
};

} // namespace

TEST_F(UITweensTest, AFadeMovesTheAlphaAlone) {
    UITweens::GraphicFade(image, 0.0f, 1.0f).SetEase(Ease::Linear);
    scene.Run(0.5f);
    // Thirty frames of a one-second linear fade from 1 to 0 leave 0.5.
    EXPECT_NEAR(image.Alpha(), 0.5f, 0.02f);
    scene.Run(0.6f);
    EXPECT_FLOAT_EQ(image.Alpha(), 0.0f);
    EXPECT_EQ(image.color, Color(0.2f, 0.4f, 0.6f, 0.0f));
}

TEST_F(UITweensTest, AColourTweenEndsOnItsColour) {
    UITweens::GraphicColor(image, Color::Red(), 0.25f);
    scene.Run(0.3f);
    EXPECT_EQ(image.color, Color::Red());
}

TEST_F(UITweensTest, AnXTweenLeavesTheOtherAxisToOthers) {
    UITweens::AnchorPosX(Rect(), 740.0f, 1.0f).SetEase(Ease::Linear);
    scene.Run(0.5f);
    EXPECT_NEAR(Rect().AnchoredPosition().x, 640.0f, 2.0f);
    // Written mid-tween: a tween that wrote both axes would overwrite this y before the end.
    Rect().SetAnchoredPositionY(100.0f);
    scene.Run(0.6f);
    EXPECT_EQ(Rect().AnchoredPosition(), Vector2(740, 100));
    EXPECT_FLOAT_EQ(Rect().WorldCenter().x, 740.0f)
        << "the rectangle moved on screen, not just in its fields";
}

TEST_F(UITweensTest, SizeAndPositionTweensLandOnTheirEnds) {
    UITweens::SizeDelta(Rect(), {200, 100.0f / 3.0f}, 0.25f);
    UITweens::AnchorPos(Rect(), {100.4f, 200.6f}, 0.25f, true);
    scene.Run(0.3f);
    EXPECT_FLOAT_EQ(Rect().sizeDelta.x, 200);
    EXPECT_FLOAT_EQ(Rect().sizeDelta.y, 100.0f / 3.0f);
    EXPECT_EQ(Rect().AnchoredPosition(), Vector2(100, 201)) << "snapped to whole units";
}

TEST_F(UITweensTest, KillingByTheObjectStopsWithoutCompleting) {
    UITweens::GraphicFade(image, 0.0f, 1.0f).SetEase(Ease::Linear);
    UITweens::AnchorPosX(Rect(), 0.0f, 1.0f);
    scene.Run(0.5f);
    // One tween runs on the image and one on the rectangle; both count, as the two components
    // share an object.
    EXPECT_EQ(Tweens::Kill(image.GetSceneObject()), 2);
    const float alpha = image.Alpha();
    const Vector2 position = Rect().AnchoredPosition();
    scene.Run(1.0f);
    EXPECT_FLOAT_EQ(image.Alpha(), alpha);
    EXPECT_EQ(Rect().AnchoredPosition(), position);
    EXPECT_GT(alpha, 0.3f);
}

// Hiding a screen, here the whole canvas, stops the tweens of its images and rectangles where they are.
TEST_F(UITweensTest, SwitchingTheCanvasOffStopsItsTweensWithoutCompleting) {
    bool completed = false;
    Tween fade =
        UITweens::GraphicFade(image, 0.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
    Tween slide = UITweens::AnchorPosX(Rect(), 0.0f, 1.0f);
    scene.Run(0.5f);
    canvas.GetSceneObject().SetActive(false);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(slide.IsActive());
    const float alpha = image.Alpha();
    const Vector2 position = Rect().AnchoredPosition();
    // Switched on again before running, so a tween that was only paused would move the values and
    // fail the test.
    canvas.GetSceneObject().SetActive(true);
    scene.Run(1.0f);
    EXPECT_FLOAT_EQ(image.Alpha(), alpha);
    EXPECT_EQ(Rect().AnchoredPosition(), position);
    EXPECT_FALSE(completed);
}
