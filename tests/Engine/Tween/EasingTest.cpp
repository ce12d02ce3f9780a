/*
 * Checks Easing::Evaluate in four ways: against single known values, at and beyond the ends of the
 * range, by the symmetry between the In, Out and InOut forms of a curve, and by the height of the
 * OutBack overshoot. The single values catch a wrong formula, while the symmetry test covers many
 * points without needing numbers of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/Tween/Easing.h"

using Engine::Ease;
using Engine::Easing;

namespace {

struct Point {
    Ease ease;
    float t;
    float expected;
};

// Values worked out by hand from the published curves.
const Point Points[] = {
    {Ease::Linear, 0.3f, 0.3f},
    {Ease::InSine, 0.5f, 0.2928932f},
    {Ease::OutSine, 0.5f, 0.7071068f},
    {Ease::InOutSine, 0.25f, 0.1464466f},
    {Ease::InOutSine, 0.5f, 0.5f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::OutQuad, 0.2f, 0.36f},
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InOutCubic, 0.75f, 0.9375f},
    {Ease::InBack, 0.5f, -0.0876975f},
    {Ease::OutBack, 0.5f, 1.0876975f},
    {Ease::InOutBack, 0.25f, -0.0996818f},
    {Ease::OutBounce, 0.2f, 0.3025f},
    {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::OutBounce, 0.9f, 0.988125f},
    {Ease::OutElastic, 0.5f, 1.015625f},
    {Ease::InElastic, 0.5f, -0.015625f},
};

TEST(Easing, MatchesTheCurvesAtChosenPoints) {
    for (const Point& p : Points)
        EXPECT_NEAR(Easing::Evaluate(p.ease, p.t), p.expected, 1e-5f)
            << "ease " << static_cast<int>(p.ease) << " at " << p.t;
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    // The loop relies on InOutBounce being the last enumerator and on the values running from 0
    // without gaps; an ease added after it would not be tested.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        auto ease = static_cast<Ease>(e);
        EXPECT_EQ(Easing::Evaluate(ease, 0.0f), 0.0f) << e;
        // Compared exactly, without a tolerance, so a curve whose formula only comes close to 1
        // fails here.
        EXPECT_EQ(Easing::Evaluate(ease, 1.0f), 1.0f) << e;
        // Outside the range the ends hold: a finished tween never shows an overshoot.
        EXPECT_EQ(Easing::Evaluate(ease, -0.5f), 0.0f) << e;
        EXPECT_EQ(Easing::Evaluate(ease, 1.5f), 1.0f) << e;
    }
}

// Each Out curve is its In curve turned half a turn, and InOut is In squeezed into the first half and
// Out into the second; checked densely, so a wrong branch or constant shows.
TEST(Easing, OutMirrorsInAndInOutJoinsThem) {
    struct Family {
        Ease in, out, inOut;
    };
    // The Back curves do not fit this rule: InBack at 0.5 is -0.0876975, half of which is -0.0438,
    // but InOutBack at 0.25 is -0.0996818.
    const std::vector<Family> families = {
        {Ease::InSine, Ease::OutSine, Ease::InOutSine},
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
        {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
        {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
        {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
    };
    for (const Family& f : families)
        for (int i = 1; i < 20; ++i) {
            // Runs from 0.05 to 0.95; the ends have their own test above.
            const float t = static_cast<float>(i) / 20.0f;
            const float in = Easing::Evaluate(f.in, t);
            // For InQuad at t = 0.8 the curve gives 0.64, so OutQuad at 0.2 must give 0.36.
            EXPECT_NEAR(Easing::Evaluate(f.out, 1.0f - t), 1.0f - in, 1e-5f)
                << static_cast<int>(f.in) << " " << t;
            // For the Quad family, t = 0.25 gives InQuad(0.5) / 2 = 0.125, and t = 0.75 gives 0.5
            // + OutQuad(0.5) / 2 = 0.875.
            const float half =
                t < 0.5f ? Easing::Evaluate(f.in, 2 * t) / 2 : 0.5f + Easing::Evaluate(f.out, 2 * t - 1) / 2;
            EXPECT_NEAR(Easing::Evaluate(f.inOut, t), half, 1e-5f) << static_cast<int>(f.inOut) << " " << t;
        }
}

TEST(Easing, BackOvershootsByAboutTenPercent) {
    float peak = 0;
    // The peak lies somewhere inside the range, so it is searched for in steps of 0.001.
    for (int i = 0; i <= 1000; ++i)
        peak = std::max(peak, Easing::Evaluate(Ease::OutBack, i / 1000.0f));
    EXPECT_NEAR(peak, 1.1f, 0.01f);
}

} // namespace
