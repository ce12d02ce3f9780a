#include "UIFixture.h"

#include <functional>

#include "Engine/Core/Transform.h"
#include "Engine/UI/UISystem.h"

using namespace Engine;
using Testing::RectLayout;

namespace {

struct CornerCase {
    const char* name;
    int screenWidth, screenHeight;
    float match;
    bool nested; // laid out inside a 400 x 400 parent whose bottom-left corner is at the canvas centre
    RectLayout rect;
    Vector2 bottomLeft, topRight; // screen pixels
};

const CornerCase kCornerCases[] = {
    {"centred at reference size",
     1080,
     1920,
     0,
     false,
     {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}},
     {440, 910},
     {640, 1010}},
    {"top-right corner on a half-size screen",
     540,
     960,
     0,
     false,
     {{1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -20}},
     {485, 925},
     {535, 950}},
    {"top-left on a taller phone keeps to the top",
     1080,
     2400,
     0,
     false,
     {{0, 1}, {0, 1}, {0, 1}, {300, 200}, {20, -40}},
     {20, 2160},
     {320, 2360}},
    {"stretched across the lower half with margins",
     1080,
     1920,
     0,
     false,
     {{0, 0}, {1, 0.5f}, {0.5f, 0}, {-100, 0}, {0, 0}},
     {50, 0},
     {1030, 960}},
    {"square screen with a width/height blend",
     1080,
     1080,
     0.5f,
     false,
     {{0, 0}, {0, 0}, {0, 0}, {400, 400}, {0, 0}},
     {0, 0},
     {300, 300}},
    {"matching height on a narrow screen",
     540,
     1920,
     1,
     false,
     {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}},
     {170, 910},
     {370, 1010}},
    {"anchored to the parent's top-right corner",
     1080,
     1920,
     0,
     true,
     {{1, 1}, {1, 1}, {0.5f, 0.5f}, {100, 100}, {0, 0}},
     {890, 1310},
     {990, 1410}},
    {"nested under a half-size screen",
     540,
     960,
     0,
     true,
     {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {50, 0}},
     {295, 480},
     {345, 530}},
};

class CornerTable : public Testing::UITest, public ::testing::WithParamInterface<CornerCase> {};

} // namespace

TEST_P(CornerTable, CornersAreScreenPixels) {
    const CornerCase& c = GetParam();
    Screen::SetSize(c.screenWidth, c.screenHeight);
    Canvas& canvas = MakeCanvas();
    canvas.matchWidthOrHeight = c.match;
    Transform* parent = &canvas.GetTransform();
    if (c.nested)
        parent = &MakeRect("Parent", *parent, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}, {0, 0}})
                      .GetTransform();
    RectTransform& rect = MakeRect("Rect", *parent, c.rect);

    auto corners = rect.WorldCorners();
    const float tolerance = 1e-3f;
    EXPECT_NEAR(corners[0].x, c.bottomLeft.x, tolerance);
    EXPECT_NEAR(corners[0].y, c.bottomLeft.y, tolerance);
    EXPECT_NEAR(corners[2].x, c.topRight.x, tolerance);
    EXPECT_NEAR(corners[2].y, c.topRight.y, tolerance);
    // The other two corners complete the rectangle in the documented order.
    EXPECT_NEAR(corners[1].x, c.bottomLeft.x, tolerance);
    EXPECT_NEAR(corners[1].y, c.topRight.y, tolerance);
    EXPECT_NEAR(corners[3].x, c.topRight.x, tolerance);
    EXPECT_NEAR(corners[3].y, c.bottomLeft.y, tolerance);
    // The transform itself sits on the pivot, in screen pixels.
    Vector3 pivotPoint = rect.GetTransform().Position();
    Vector2 expectedPivot = c.bottomLeft + (c.topRight - c.bottomLeft) * c.rect.pivot;
    EXPECT_NEAR(pivotPoint.x, expectedPivot.x, tolerance);
    EXPECT_NEAR(pivotPoint.y, expectedPivot.y, tolerance);
}

INSTANTIATE_TEST_SUITE_P(RectTransform, CornerTable, ::testing::ValuesIn(kCornerCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

using RectTransformLayout = Testing::UITest;

TEST_F(RectTransformLayout, ChildrenFollowANewScreenSize) {
    Canvas& canvas = MakeCanvas();
    RectTransform& top =
        MakeRect("Top", canvas.GetTransform(), {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {200, 100}, {0, -10}});
    EXPECT_FLOAT_EQ(top.WorldCorners()[1].y, 1910);
    Screen::SetSize(1080, 2400);
    EXPECT_FLOAT_EQ(top.WorldCorners()[1].y, 2390)
        << "a top-anchored bar stays at the top of a taller screen";
    EXPECT_EQ(top.AnchoredPosition(), Vector2(0, -10));
    // The frame's layout pass moves the Transform too, for anyone reading it directly.
    Screen::SetSize(540, 960);
    scene.Step();
    EXPECT_FLOAT_EQ(top.GetTransform().Position().y, 955);
}

TEST_F(RectTransformLayout, AMoveMadeOnTheTransformBecomesTheAnchoredPosition) {
    Canvas& canvas = MakeCanvas();
    RectTransform& rect =
        MakeRect("Rect", canvas.GetTransform(), {{0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {50, 50}});
    rect.GetTransform().SetPosition({300, 400, 0}); // e.g. a pool placing an icon at a screen point
    EXPECT_EQ(rect.AnchoredPosition(), Vector2(300, 400));
    rect.SetAnchoredPositionX(10);
    EXPECT_EQ(rect.AnchoredPosition(), Vector2(10, 400)) << "moving one axis keeps the other";
}

TEST_F(RectTransformLayout, ReparentingKeepsTheOnScreenPlace) {
    Screen::SetSize(540, 960);
    Canvas& canvas = MakeCanvas();
    RectTransform& container =
        MakeRect("Container", canvas.GetTransform(), {{1, 1}, {1, 1}, {1, 1}, {200, 200}, {-100, -100}});
    SceneObject& loose = scene.CreateObject("Icon");
    auto& icon = loose.AddComponent<RectTransform>();
    icon.GetTransform().SetPosition({100, 200, 0});
    icon.GetTransform().SetParent(&container.GetTransform(), true);
    Vector3 centre = icon.WorldCenter();
    EXPECT_NEAR(centre.x, 100, 1e-3f);
    EXPECT_NEAR(centre.y, 200, 1e-3f);
    // In the container's units (half a pixel each on this screen), relative to its centre anchor.
    Vector2 expected = (Vector2(100, 200) - Vector2(540 - 50 - 50, 960 - 50 - 50)) / 0.5f;
    Vector2 anchored = icon.AnchoredPosition();
    EXPECT_NEAR(anchored.x, expected.x, 1e-3f);
    EXPECT_NEAR(anchored.y, expected.y, 1e-3f);
}

TEST_F(RectTransformLayout, PointContainmentFollowsRotation) {
    Canvas& canvas = MakeCanvas();
    RectTransform& bar =
        MakeRect("Bar", canvas.GetTransform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 20}, {0, 0}});
    EXPECT_TRUE(bar.ContainsScreenPoint({540 + 190, 960}));
    bar.GetTransform().SetLocalEulerAngles({0, 0, 90}); // now upright
    EXPECT_FALSE(bar.ContainsScreenPoint({540 + 190, 960}));
    EXPECT_TRUE(bar.ContainsScreenPoint({540, 960 + 190}));
}

namespace {

// Canvas (1080 x 1920 units on a 1080 x 1920 screen)
//   Panel: stretched over the canvas with an 80 x 120 margin (1000 x 1800)
//     Child [Image]: the lower half of Panel, 20 x 10 larger (1020 x 910)
//   Other: 400 x 200 in the middle
struct Tree {
    Scene& scene;
    RectTransform& panel;
    RectTransform& child;
    RectTransform& other;
};

struct StaleCase {
    const char* name;
    std::function<void(Tree&)> change;
    Vector2 size; // the child's size afterwards, canvas units
};

const StaleCase kStaleCases[] = {
    {"parent size delta",
     [](Tree& l) {
         l.panel.sizeDelta = {-280, -320};
     },
     {820, 810}},
    {"parent anchors",
     [](Tree& l) {
         l.panel.SetAnchors({0, 0}, {0.5f, 1});
     },
     {480, 910}},
    {"own size delta",
     [](Tree& l) {
         l.child.sizeDelta = {40, 40};
     },
     {1040, 940}},
    {"sibling of the parent changes nothing",
     [](Tree& l) {
         l.other.sizeDelta = {10, 10};
     },
     {1020, 910}},
    {"reparent under the sibling",
     [](Tree& l) { l.child.GetTransform().SetParent(&l.other.GetTransform(), false); },
     {420, 110}},
    {"taller screen", [](Tree&) { Screen::SetSize(1080, 2400); }, {1020, 1150}},
    {"parent rectangle destroyed", [](Tree& l) { l.scene.Destroy(l.panel); }, {20, 10}},
};

class LayoutAfterAChange : public Testing::UITest, public ::testing::WithParamInterface<StaleCase> {
protected:
    // The child's draw item from a walk over the canvases, in which each rectangle is laid out once.
    UIDrawItem Drawn(const Image& image) {
        std::vector<UIDrawItem> items;
        scene.GetSystem<UISystem>().BuildDrawList(items);
        for (const UIDrawItem& item : items)
            if (item.graphic == &image) return item;
        ADD_FAILURE() << "the image was not drawn";
        return {};
    }
};

} // namespace

TEST_P(LayoutAfterAChange, TheNextReadSeesTheNewRectangle) {
    Canvas& canvas = MakeCanvas();
    RectTransform& panel =
        MakeRect("Panel", canvas.GetTransform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-80, -120}, {0, 0}});
    RectTransform& child =
        MakeRect("Child", panel.GetTransform(), {{0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {20, 10}, {0, 0}});
    RectTransform& other = MakeRect("Other", canvas.GetTransform(),
                                    {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200}, {0, 0}});
    const Image& image = child.GetSceneObject().AddComponent<Image>();
    // Every way of reading it once before the change, so whatever is kept is warm.
    ASSERT_EQ(child.Size(), Vector2(1020, 910));
    scene.Step();
    ASSERT_EQ(Drawn(image).corners[2] - Drawn(image).corners[0], Vector3(1020, 910, 0));

    Tree tree{scene, panel, child, other};
    GetParam().change(tree);

    // First read after the change inside a walk, then outside one; both agree with the corners worked out
    // afresh, and the frame's layout puts the Transform on the new place.
    const UIDrawItem drawn = Drawn(image);
    EXPECT_EQ(Vector2(drawn.corners[2] - drawn.corners[0]), GetParam().size);
    EXPECT_EQ(child.Size(), GetParam().size);
    const auto corners = child.WorldCorners();
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(drawn.corners[i], corners[i]) << "corner " << i;
    const Vector3 placed = child.GetTransform().Position();
    scene.Step();
    EXPECT_EQ(Drawn(image).corners[0], corners[0]);
    EXPECT_EQ(child.GetTransform().Position(), placed);
}

INSTANTIATE_TEST_SUITE_P(RectTransform, LayoutAfterAChange, ::testing::ValuesIn(kStaleCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });
