// The interface's draw list reaches the RenderFrame: screen canvases as screen quads and texts in pixels,
// world canvases as world quads.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Render/RenderSystem.h"
#include "Engine/UI/Text.h"
#include "UIFixture.h"

using namespace Engine;

namespace {

// Copies what the interface put in the frame (the frame's views are good only during the call).
class FrameCopy : public RenderBackend {
public:
    void Render(const RenderFrame& frame) override {
        quads = frame.quads;
        worldQuads = frame.worldQuads;
        worldTexts.clear();
        for (const WorldText& t : frame.worldTexts)
            worldTexts.push_back({std::string(t.text), t});
        texts.clear();
        for (const ScreenText& t : frame.texts)
            texts.push_back({std::string(t.text), t});
        for (ScreenQuad& q : quads)
            q.sprite = {}; // not kept past the frame
    }
    const char* Name() const override { return "copy"; }

    std::vector<ScreenQuad> quads;
    std::vector<WorldQuad> worldQuads;
    std::vector<std::pair<std::string, ScreenText>> texts;
    std::vector<std::pair<std::string, WorldText>> worldTexts;
};

class UIDrawCollect : public Testing::UITest {
protected:
    UIDrawCollect() { Screen::SetSize(540, 960); } // canvas units are half a pixel
    void SetUp() override { scene.GetSystem<RenderSystem>().SetBackend(frame); }
    std::shared_ptr<FrameCopy> frame = std::make_shared<FrameCopy>();
};

TEST_F(UIDrawCollect, ScreenPiecesKeepTheDrawingOrderAndScaleToPixels) {
    Canvas& canvas = MakeCanvas();
    Image& back = MakeImage("Back", canvas.GetTransform(), {540, 960}, {400, 200});
    Text& label = MakeRect("Label", back.GetTransform(), {}).GetSceneObject().AddComponent<Text>();
    label.text = "Go";
    label.fontSize = 60;
    Image& bar = MakeImage("Bar", canvas.GetTransform(), {540, 400}, {400, 100});
    bar.type = ImageType::Filled;
    bar.SetFillAmount(0.25f);
    MakeImage("Hidden", canvas.GetTransform(), {100, 100}, {10, 10}).SetEnabled(false);

    SceneObject& world = scene.CreateObject("Bars");
    world.SetActive(false); // authored as a world canvas before it is first laid out, as content is
    world.AddComponent<Canvas>().mode = CanvasMode::World;
    MakeImage("Health", world.GetTransform(), {0, 0}, {1, 0.2f});
    world.SetActive(true);
    scene.Step();

    ASSERT_EQ(frame->quads.size(), 2u);
    ASSERT_EQ(frame->texts.size(), 1u);
    const ScreenQuad& backQuad = frame->quads[0];
    const ScreenQuad& barQuad = frame->quads[1];
    const ScreenText& text = frame->texts[0].second;
    EXPECT_EQ(frame->texts[0].first, "Go");
    EXPECT_LT(backQuad.order, text.order) << "the label covers its panel";
    EXPECT_LT(text.order, barQuad.order) << "a later sibling covers the label";
    EXPECT_FLOAT_EQ(text.fontSize, 30.0f);
    EXPECT_NEAR(backQuad.corners[0].x, 170.0f, 1e-3f);
    EXPECT_NEAR(backQuad.corners[2].y, 530.0f, 1e-3f);
    // A quarter-filled bar shows the quarter of its picture on the quarter of its rectangle.
    EXPECT_NEAR(barQuad.corners[2].x - barQuad.corners[0].x, 50.0f, 1e-3f);
    EXPECT_FLOAT_EQ(barQuad.uvMax.x, 0.25f);
    ASSERT_EQ(frame->worldQuads.size(), 1u);
    EXPECT_NEAR(frame->worldQuads[0].corners[2].x - frame->worldQuads[0].corners[0].x, 1.0f, 1e-4f);
}

// A health bar's number: laid out in the bar's own canvas units, placed on its world corners.
TEST_F(UIDrawCollect, AWorldLabelKeepsItsCanvasUnitsAndItsWorldPlace) {
    SceneObject& bar = scene.CreateObject("HealthBar");
    bar.SetActive(false);
    bar.GetTransform().SetLocalScale(Vector3(0.01f));
    bar.GetTransform().SetPosition({2, 3, 4});
    bar.AddComponent<Canvas>().mode = CanvasMode::World;
    bar.AddComponent<RectTransform>().sizeDelta = {120, 18};
    Text& number = MakeRect("Text", bar.GetTransform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}})
                       .GetSceneObject()
                       .AddComponent<Text>();
    number.text = "40";
    number.fontSize = 14;
    bar.SetActive(true);
    scene.Step();

    ASSERT_EQ(frame->worldTexts.size(), 1u);
    const auto& [text, piece] = frame->worldTexts[0];
    EXPECT_EQ(text, "40");
    EXPECT_NEAR(piece.size.x, 120.0f, 1e-3f);
    EXPECT_NEAR(piece.size.y, 18.0f, 1e-3f);
    EXPECT_FLOAT_EQ(piece.fontSize, 14.0f);
    EXPECT_NEAR(piece.corners[3].x - piece.corners[0].x, 1.2f, 1e-4f);
    EXPECT_NEAR((piece.corners[0].y + piece.corners[1].y) / 2, 3.0f, 1e-4f);
}

} // namespace
