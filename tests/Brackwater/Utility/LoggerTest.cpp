// The debug text store: the text kept per key, the font size taken on the first frame, and the overlay
// that shows the texts only when asked for.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "Brackwater/Utility/Logger.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Screen.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Text.h"
#include "Harness/TestScene.h"

using Brackwater::Utility::Logger;

namespace {

class DebugTexts : public ::testing::Test {
protected:
    DebugTexts() { Engine::Screen::SetSize(1080, 1920); }
    ~DebugTexts() override { Engine::Screen::SetSize(1080, 1920); }

    Testing::TestScene scene;
    Logger& logger = scene.CreateObject("Logger").AddComponent<Logger>();
};

} // namespace

TEST_F(DebugTexts, StoresTheKeyAndTheValuesTextForm) {
    const char* noText = nullptr;
    struct Case {
        const char* what;
        std::function<void()> post;
        const char* stored;
    };
    const Case cases[] = {
        {"a number", [&] { logger.SetDebugText("hp", 42); }, "hp: 42"},
        {"a number without its key", [&] { logger.SetDebugText("hp", 42, false); }, "42"},
        {"a fraction", [&] { logger.SetDebugText("hp", 1.5f); }, "hp: 1.5"},
        {"a string", [&] { logger.SetDebugText("hp", std::string("full")); }, "hp: full"},
        {"a flag", [&] { logger.SetDebugText("hp", true, false); }, "true"},
        {"a present optional", [&] { logger.SetDebugText("hp", std::optional<int>(7), false); }, "7"},
        {"nothing", [&] { logger.SetDebugText("hp", nullptr); }, "hp: "},
        {"an empty optional", [&] { logger.SetDebugText("hp", std::optional<int>()); }, "hp: "},
        {"a null C string", [&] { logger.SetDebugText("hp", noText); }, "hp: "},
    };
    for (const Case& c : cases) {
        c.post();
        EXPECT_EQ(logger.DebugTexts().at("hp"), c.stored) << c.what;
        EXPECT_EQ(logger.DebugTexts().size(), 1u) << "the second post under a key replaces the first";
    }
}

TEST_F(DebugTexts, AnAbsentValueWithoutItsKeyIsRefused) {
    logger.SetDebugText("hp", 3);
    EXPECT_THROW(logger.SetDebugText("hp", nullptr, false), std::invalid_argument);
    EXPECT_THROW(logger.SetDebugText("hp", std::optional<int>(), false), std::invalid_argument);
    EXPECT_EQ(logger.DebugTexts().at("hp"), "hp: 3") << "the earlier text stays";
}

TEST_F(DebugTexts, TheFontSizeIsAShareOfTheScreenHeightTakenOnTheFirstFrame) {
    struct Case {
        int height;
        int multiplier;
        int fontSize;
    };
    for (const Case& c : {Case{1920, 3, 57}, Case{1920, 10, 192}, Case{100, 3, 3}, Case{64, 1, 0}}) {
        Testing::TestScene fresh;
        Engine::Screen::SetSize(720, c.height);
        auto& store = fresh.CreateObject("Logger").AddComponent<Logger>();
        store.fontSizeMultiplier = c.multiplier;
        EXPECT_EQ(store.FontSize(), 0);
        fresh.Step();
        EXPECT_EQ(store.FontSize(), c.fontSize) << c.height << " x " << c.multiplier << "%";
        EXPECT_EQ(store.Width(), 720);
        Engine::Screen::SetSize(1080, 1920);
        fresh.Step();
        EXPECT_EQ(store.Height(), c.height) << "taken once";
    }
}

TEST_F(DebugTexts, TheOverlayShowsEveryTextOnlyWhenAskedFor) {
    logger.SetDebugText("speed", 4);
    scene.Run(0.1f);
    EXPECT_FALSE(scene.Find("DebugTextOverlay")) << "not built unless asked for";

    logger.textColor = Engine::Color(1.0f, 0.0f, 0.0f, 1.0f);
    logger.ShowOverlay();
    logger.ShowOverlay();
    logger.SetDebugText("ammo", 12);
    scene.Step();
    ASSERT_TRUE(logger.Overlay());
    const Engine::Text& label = *logger.Overlay();
    EXPECT_EQ(label.text, "ammo: 12\nspeed: 4") << "one a line, in key order";
    EXPECT_EQ(label.color, logger.textColor);
    EXPECT_FALSE(label.raycastTarget) << "touches go to the game";
    auto canvas = label.GetSceneObject().GetComponentInParent<Engine::Canvas>();
    ASSERT_TRUE(canvas);
    EXPECT_TRUE(canvas->IsRootScreenCanvas());
    EXPECT_EQ(canvas->sortingOrder, Logger::OverlaySortingOrder);
    EXPECT_FLOAT_EQ(label.fontSize * canvas->ScaleFactor(), 57.0f) << "the font size in screen pixels";
    EXPECT_EQ(scene.FindAll<Engine::Canvas>().size(), 1u) << "asking twice keeps one overlay";

    logger.SetDebugText("speed", 5);
    scene.Step();
    EXPECT_EQ(label.text, "ammo: 12\nspeed: 5") << "follows the store";
}
