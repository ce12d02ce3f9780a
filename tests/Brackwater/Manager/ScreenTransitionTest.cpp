#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Time.h"
#include "ScreensFixture.h"

using Engine::LogLevel;

namespace {

constexpr float Frame = 0.01f;      // unscaled seconds per test frame
constexpr float Tolerance = 0.011f; // one frame, and float drift

class ScreenTransition : public ::testing::Test, public Testing::ScreensFixture {
protected:
    void SetUp() override { BuildScreens(); }

    // Steps until the cover's component is off again, or `limit` unscaled seconds pass; the unscaled time
    // that took.
    double RunToEnd(double limit) {
        const double start = Engine::Time::UnscaledTime();
        while (cover->Enabled() && Engine::Time::UnscaledTime() - start < limit)
            scene.Step(Frame);
        return Engine::Time::UnscaledTime() - start;
    }
};

} // namespace

// The action runs when the cover is opaque, fadeOut into the transition, and the cover's component goes off
// after fadeOut + delay + fadeIn; all of it on scaled time, so the weapon wheel's slow motion slows it too.
TEST_F(ScreenTransition, ActionAtTheFadeOutAndCoverOffAtTheEnd) {
    struct Case {
        const char* name;
        float timeScale, fadeOut, fadeIn, delay;
        double actionAt, endAt; // unscaled seconds
    };
    const Case cases[] = {
        {"defaults", 1.0f, 0.5f, 0.5f, 0.1f, 0.5, 1.1},
        {"after a completed level", 1.0f, 2.0f, 0.5f, 0.1f, 2.0, 2.6},
        {"slowed to a fifth", 0.2f, 0.5f, 0.5f, 0.1f, 2.5, 5.5},
        {"no delay", 1.0f, 0.3f, 0.2f, 0.0f, 0.3, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Time::SetTimeScale(c.timeScale);
        const double start = Engine::Time::UnscaledTime();
        double actionAt = -1.0;
        float alphaAtAction = -1.0f;
        bool enabledAtAction = false;
        transitions->StartTransition(
            [&] {
                actionAt = Engine::Time::UnscaledTime() - start;
                alphaAtAction = cover->Alpha();
                enabledAtAction = cover->Enabled();
            },
            c.fadeOut, c.fadeIn, c.delay);
        EXPECT_TRUE(cover->Enabled()) << "on at once";
        EXPECT_EQ(actionAt, -1.0) << "the call returns before the action";
        const double endAt = RunToEnd(c.endAt + 1.0);
        EXPECT_NEAR(actionAt, c.actionAt, Tolerance);
        EXPECT_FLOAT_EQ(alphaAtAction, 1.0f) << "nothing can be seen while the action runs";
        EXPECT_TRUE(enabledAtAction);
        EXPECT_NEAR(endAt, c.endAt, Tolerance);
        EXPECT_FALSE(cover->Enabled());
        EXPECT_FLOAT_EQ(cover->Alpha(), 0.0f);
    }
    EXPECT_FALSE(scene.Logged(LogLevel::Error, "")) << scene.Dump(LogLevel::Error);
}

// Out-quad up: three quarters opaque half-way; in-quad down: still three quarters half-way down. Each fade
// starts from the alpha it finds, so an authored half-opaque cover rises from there.
TEST_F(ScreenTransition, FadesEaseFromTheAlphaTheyFind) {
    struct Case {
        float startAlpha;
        float halfwayUp, halfwayDown;
    };
    const Case cases[] = {{0.0f, 0.75f, 0.75f}, {0.5f, 0.875f, 0.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startAlpha);
        cover->SetAlpha(c.startAlpha);
        transitions->StartTransition({}, 1.0f, 1.0f, 0.5f);
        scene.Run(0.5f, 1.0f / Frame);
        EXPECT_NEAR(cover->Alpha(), c.halfwayUp, 0.02f);
        scene.Run(0.5f, 1.0f / Frame);
        EXPECT_NEAR(cover->Alpha(), 1.0f, 1e-4f);
        scene.Run(0.5f, 1.0f / Frame); // the delay: the cover holds
        EXPECT_NEAR(cover->Alpha(), 1.0f, 1e-4f);
        EXPECT_TRUE(cover->Enabled());
        scene.Run(0.5f, 1.0f / Frame);
        EXPECT_NEAR(cover->Alpha(), c.halfwayDown, 0.02f);
        EXPECT_LT(RunToEnd(1.0), 0.5 + Tolerance);
        EXPECT_FLOAT_EQ(cover->Alpha(), 0.0f);
    }
}

// Two transitions at once each run their own action; the first to end does not uncover the second.
TEST_F(ScreenTransition, OverlappingTransitionsKeepTheCoverUntilTheLastEnds) {
    std::vector<std::string> actions;
    transitions->StartTransition([&] { actions.push_back("first"); });
    scene.Run(0.3f, 1.0f / Frame);
    transitions->StartTransition([&] { actions.push_back("second"); });
    scene.Run(0.85f, 1.0f / Frame); // 1.15 s: the first has ended
    EXPECT_EQ(actions, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(cover->Enabled()) << "the second is still clearing";
    EXPECT_NEAR(RunToEnd(1.0), 0.25, Tolerance);
    EXPECT_FALSE(cover->Enabled());
}

// A cover left unset is reported; the action still runs on time, so the game does not stall behind it.
TEST_F(ScreenTransition, WithoutACoverTheActionStillRunsOnTime) {
    transitions->transitionImage = nullptr;
    double actionAt = -1.0;
    const double start = Engine::Time::UnscaledTime();
    transitions->StartTransition([&] { actionAt = Engine::Time::UnscaledTime() - start; });
    EXPECT_TRUE(scene.Logged(LogLevel::Error, "The transition image is not set"));
    scene.Run(1.5f, 1.0f / Frame);
    EXPECT_NEAR(actionAt, 0.5, Tolerance);
}

// Switching the manager off stops its fades half-way; the cover must not stay up over the game.
TEST_F(ScreenTransition, SwitchingTheManagerOffTakesTheCoverDown) {
    bool ran = false;
    transitions->StartTransition([&] { ran = true; });
    scene.Run(0.2f, 1.0f / Frame);
    transitions->GetSceneObject().SetActive(false);
    EXPECT_FALSE(cover->Enabled());
    transitions->GetSceneObject().SetActive(true);
    scene.Run(1.0f, 1.0f / Frame);
    EXPECT_FALSE(ran) << "the stopped transition's action never runs";
    transitions->StartTransition();
    EXPECT_NEAR(RunToEnd(2.0), 1.1, Tolerance) << "and a later one ends the cover as usual";
}
