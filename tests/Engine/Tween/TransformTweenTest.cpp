/*
 * These tests animate a transform's rotation, position and scale and compare it with hand-worked
 * poses at chosen times. Most use a linear ease, so that the expected pose is a plain fraction of
 * the way. Rotations are mostly read back as a heading taken from the forward vector, which shows
 * the pose but not the number of turns; the tests therefore sample midway to tell a short way from
 * a long one.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "TweenFixture.h"

using namespace Engine;
using Testing::ExpectNear;

namespace {

class TransformTweens : public Testing::TweenTest {};

// The angle of the forward direction about Y, in 0..360.
float Yaw(const Transform& transform) {
    // Forward is +Z at 0 degrees and +X at 90, hence x before z. The arctangent yields -180 to
    // 180, and normalizing turns -45, say, into 315.
    const Vector3 f = transform.Forward();
    return Math::NormalizeAngle(std::atan2(f.x, f.z) * 180.0f / 3.14159265f);
}

TEST_F(TransformTweens, ARelativeFullTurnSpinsAllTheWayRoundEveryLoop) {
    t.SetRotation(Math::Euler(0, 30, 0));
    Tweens::Rotate(t, Vector3(0, 360, 0), 1.0f)
        .SetRelative()
        .SetLoops(-1, LoopType::Restart)
        .SetEase(Ease::Linear);
    // One loop adds 360 degrees per second to the starting 30: 72 after 0.2 s and 180 after 0.5 s.
    // The samples at 1.2 and 2.5 s must match those at 0.2 and 0.5 s, as each loop starts again
    // from 30. A turn reduced to its end pose would not move at all, since 360 degrees ends where
    // it began.
    const std::pair<int, float> samples[] = {{2, 30 + 72}, {5, 210}, {8, 30 + 288}, {12, 30 + 72}, {25, 210}};
    int frame = 0;
    for (auto [tenth, yaw] : samples) {
        // The frame count carries on from one sample to the next, so the times are measured from
        // the start.
        for (; frame < tenth; ++frame)
            scene.Step(0.1f);
        EXPECT_NEAR(Yaw(t), yaw, 0.05f) << "at " << tenth / 10.0f << " s";
    }
}

TEST_F(TransformTweens, FastTakesTheShortWayAndBeyond360KeepsEveryTurn) {
    t.SetRotation(Math::Euler(0, 350, 0));
    // From 350 to 10 the short way is 20 degrees, so half time is exactly at 0. The signed
    // difference is used because a hair below 0 would read as almost 360.
    Tweens::Rotate(t, Vector3(0, 10, 0), 1.0f).SetEase(Ease::Linear);
    Tenths(5);
    EXPECT_NEAR(Math::DeltaAngle(Yaw(t), 0), 0.0f, 0.05f) << "through 0, not back through 180";
    Tenths(5);
    EXPECT_NEAR(Yaw(t), 10.0f, 0.05f);

    Transform& twice = scene.CreateObject("Twice").GetTransform();
    // The end pose equals the start pose, so only the mode makes it move: 0.3 × 720 = 216 degrees,
    // then 0.7 × 720 = 504, which reads as 144.
    Tweens::Rotate(twice, Vector3(0, 720, 0), 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Tenths(3);
    EXPECT_NEAR(Yaw(twice), 216.0f, 0.05f);
    Tenths(4);
    EXPECT_NEAR(Yaw(twice), 144.0f, 0.05f) << "504 degrees in";
}

TEST_F(TransformTweens, AxisAddTurnsAboutWorldOrOwnAxes) {
    Transform& world = scene.CreateObject("World").GetTransform();
    Transform& local = scene.CreateObject("Local").GetTransform();
    world.SetRotation(Math::Euler(0, 90, 0)); // facing +X
    local.SetRotation(Math::Euler(0, 90, 0));
    Tweens::Rotate(world, Vector3(90, 0, 0), 0.5f, RotateMode::WorldAxisAdd);
    Tweens::Rotate(local, Vector3(90, 0, 0), 0.5f, RotateMode::LocalAxisAdd);
    Tenths(5);
    ExpectNear(world.Forward(), Vector3(1, 0, 0)); // a turn about world X leaves a +X forward alone
    ExpectNear(world.Up(), Vector3(0, 0, 1));
    ExpectNear(local.Forward(), Vector3(0, -1, 0)); // pitching about its own right axis dips the nose
}

TEST_F(TransformTweens, LookAtTurnsTowardThePointOrOnlyAboutTheAllowedAxis) {
    Transform& free = scene.CreateObject("Free").GetTransform();
    // Both look from the origin at the same raised point. The free one tilts up by 45 degrees,
    // while the one held to Y ignores the height and turns level towards +X.
    Tweens::LookAt(free, Vector3(5, 5, 0), 0.2f);
    Tweens::LookAt(t, Vector3(5, 5, 0), 0.2f, AxisConstraint::Y);
    Tenths(2);
    ExpectNear(free.Forward(), Math::Normalized(Vector3(1, 1, 0)));
    ExpectNear(t.Forward(), Vector3(1, 0, 0));
}

TEST_F(TransformTweens, RotateToAQuaternionBlendsAlongTheShortArc) {
    // The goal is a heading of 270, which is 90 degrees the short way round from 0. Half of that
    // is -45, or 315; the long way would show 135.
    Tweens::Rotate(t, Math::LookRotation(Vector3(-1, 0, 0)), 1.0f).SetEase(Ease::Linear);
    Tenths(5);
    EXPECT_NEAR(Yaw(t), 315.0f, 0.05f);
}

TEST_F(TransformTweens, JumpHopsToItsPowerAtMidTime) {
    Tweens::Jump(t, Vector3(4, 0, 2), 2.0f, 1, 1.0f).SetEase(Ease::Linear);
    Tenths(5);
    ExpectNear(t.Position(), Vector3(2, 2, 1));
    Tenths(3);
    ExpectNear(t.Position(), Vector3(3.2f, 2 * 4 * 0.8f * 0.2f, 1.6f)); // a parabola, not a triangle
    Tenths(2);
    ExpectNear(t.Position(), Vector3(4, 0, 2), 1e-5f);

    // Two hops in the same time: the first lands at half time. The default ease still lands exactly.
    Transform& twice = scene.CreateObject("Twice").GetTransform();
    twice.SetPosition(Vector3(0, 1, 0));
    // Half time is the landing between the hops, so only the steady climb from 1 to 3 remains and
    // y is 2.
    Tweens::Jump(twice, Vector3(0, 3, 0), 1.0f, 2, 1.0f).SetEase(Ease::Linear);
    Tenths(5);
    ExpectNear(twice.Position(), Vector3(0, 2, 0));
    Tenths(5);
    ExpectNear(twice.Position(), Vector3(0, 3, 0), 1e-5f);
}

// A dropped coin: a hop, then from its landing an endless spin, until it is picked up.
TEST_F(TransformTweens, ATweenStartedFromOnCompleteRunsUntilKilledByTarget) {
    // Declared outside the callback, so that the handle made at the landing can be checked
    // afterwards.
    Tween spin;
    Tweens::Jump(t, Vector3(3, 0, 0), 2.0f, 1, 0.7f).OnComplete([&] {
        spin = Tweens::Rotate(t, Vector3(0, 360, 0), 1.0f).SetRelative().SetLoops(-1);
    });
    Tenths(7);
    ExpectNear(t.Position(), Vector3(3, 0, 0), 1e-5f);
    EXPECT_TRUE(spin.IsActive());
    Tenths(3);
    EXPECT_GT(Yaw(t), 1.0f);
    // The jump is already over, so the endless spin is the one tween left to count.
    EXPECT_EQ(Tweens::Kill(t), 1);
    const float yaw = Yaw(t);
    Tenths(3);
    EXPECT_FLOAT_EQ(Yaw(t), yaw);
}

TEST_F(TransformTweens, UniformScaleYoyoPulsesBetweenAuthoredScaleAndTarget) {
    t.SetLocalScale(Vector3(0.5f));
    // The single number applies to all three axes. One leg takes 0.8 s, so the runs below end at
    // the two turning points.
    Tweens::Scale(t, 1.0f, 0.8f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    scene.Run(0.8f);
    ExpectNear(t.LocalScale(), Vector3(1.0f));
    scene.Run(0.8f);
    ExpectNear(t.LocalScale(), Vector3(0.5f));
}

TEST_F(TransformTweens, APathStartsWhereTheObjectStandsAndPassesThroughEveryPoint) {
    t.SetLocalPosition(Vector3(0, 0, 0));
    const std::vector<Vector3> points = {Vector3(1, 0, 0), Vector3(1, 1, 0), Vector3(0, 1, 0)};
    Tweens::LocalPath(t, points, 3.0f, PathType::CatmullRom, 10).SetEase(Ease::Linear).SetLoops(-1);
    std::vector<float> closest(points.size(), 1e9f);
    std::vector<float> steps;
    Vector3 previous = t.LocalPosition();
    // 179 frames stop one short of the 3 s run. The jump back to the start thus stays out of the
    // measured steps.
    for (int frame = 0; frame < 179; ++frame) {
        scene.Step(1.0f / 60.0f);
        const Vector3 p = t.LocalPosition();
        for (size_t i = 0; i < points.size(); ++i)
            closest[i] = std::min(closest[i], Math::Distance(p, points[i]));
        steps.push_back(Math::Distance(p, previous));
        previous = p;
    }
    // The last point is reached only at 3 s, so the closest sampled frame is one step away from
    // it. The limit leaves room for that step.
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_LT(closest[i], 0.02f) << "point " << i;
    // Measured by arc length, a linear ease runs at an even speed along the curve.
    auto [slowest, fastest] = std::minmax_element(steps.begin(), steps.end());
    EXPECT_LT(*fastest / *slowest, 1.25f);
    scene.Step(1.0f / 60.0f); // the end of the first run: restart from the first start
    ExpectNear(t.LocalPosition(), Vector3(0, 0, 0), 1e-3f);
}

} // namespace
