#include <gtest/gtest.h>

#include "Engine/Core/Screen.h"
#include "Harness/TestScene.h"

using Engine::Screen;
using Engine::ScreenArea;
using Engine::ScreenInsets;

namespace {

// The drawable size, the insets and the framing are global: each test puts the defaults back.
class ScreenFraming : public ::testing::Test {
protected:
    void TearDown() override {
        Screen::SetSize(1080, 1920);
        Screen::SetSafeInsets({});
        Screen::SetWidestAspect(0.0f);
    }
};

} // namespace

// The view is the whole drawable area up to the widest aspect and a centred strip of that aspect, the full
// height, beyond it; the safe area is the view less what the insets cover of it.
TEST_F(ScreenFraming, TheViewIsACentredStripBeyondTheWidestAspectAndTheSafeAreaKeepsOutOfTheInsets) {
    struct Case {
        const char* what;
        int width, height;
        float widest;
        ScreenInsets insets;
        ScreenArea view, safe;
    };
    const Case cases[] = {
        {"a portrait phone", 1080, 1920, 0.5625f, {}, {0, 0, 1080, 1920}, {0, 0, 1080, 1920}},
        {"a taller phone", 1080, 2340, 0.5625f, {}, {0, 0, 1080, 2340}, {0, 0, 1080, 2340}},
        {"a landscape window", 1280, 720, 0.5625f, {}, {437, 0, 405, 720}, {0, 0, 405, 720}},
        {"a square window", 1000, 1000, 0.5625f, {}, {218, 0, 563, 1000}, {0, 0, 563, 1000}},
        {"no widest aspect: never narrowed", 1280, 720, 0.0f, {}, {0, 0, 1280, 720}, {0, 0, 1280, 720}},
        {"a phone with a notch and a home bar",
         1080,
         2340,
         0.5625f,
         {0, 90, 0, 130},
         {0, 0, 1080, 2340},
         {0, 90, 1080, 2120}},
        {"rounded corners at the sides",
         1080,
         2340,
         0.5625f,
         {20, 0, 30, 0},
         {0, 0, 1080, 2340},
         {20, 0, 1030, 2340}},
        // Turned sideways the notch is at a side, beside the strip: only the home bar reaches into it.
        {"a turned phone", 2340, 1080, 0.5625f, {130, 60, 130, 0}, {866, 0, 608, 1080}, {0, 60, 608, 1020}},
        {"a side inset reaching into the strip",
         1280,
         720,
         0.5625f,
         {500, 0, 0, 0},
         {437, 0, 405, 720},
         {63, 0, 342, 720}},
        {"insets larger than the view leave nothing",
         400,
         800,
         0.5625f,
         {300, 0, 300, 0},
         {0, 0, 400, 800},
         {300, 0, 0, 800}},
    };
    for (const Case& c : cases) {
        Screen::SetSize(c.width, c.height);
        Screen::SetWidestAspect(c.widest);
        Screen::SetSafeInsets(c.insets);
        const ScreenArea view = Screen::View(), safe = Screen::SafeArea();
        EXPECT_EQ(view, c.view) << c.what << ": view " << view.x << "," << view.y << " " << view.width << "x"
                                << view.height;
        EXPECT_EQ(safe, c.safe) << c.what << ": safe " << safe.x << "," << safe.y << " " << safe.width << "x"
                                << safe.height;
        EXPECT_EQ(Screen::Width(), c.view.width) << c.what;
        EXPECT_EQ(Screen::Height(), c.view.height) << c.what;
        EXPECT_EQ(Screen::DrawableWidth(), c.width) << c.what;
    }
}

// The framing is the content's: a new scene starts without it, while the window's size and insets stay.
TEST_F(ScreenFraming, ANewSceneForgetsTheFramingButNotTheWindow) {
    Screen::SetSize(1280, 720);
    Screen::SetSafeInsets({0, 10, 0, 0});
    Screen::SetWidestAspect(0.5625f);
    Screen::SetBorderColor({1.0f, 0.0f, 0.0f, 1.0f});
    ASSERT_EQ(Screen::Width(), 405);
    Testing::TestScene scene;
    EXPECT_EQ(Screen::WidestAspect(), 0.0f);
    EXPECT_EQ(Screen::BorderColor(), Engine::Color(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Screen::Width(), 1280);
    EXPECT_EQ(Screen::SafeInsets(), (ScreenInsets{0, 10, 0, 0}));
}
