/*
 * Pins down the conventions of the math helpers with known values: a left-handed frame with +Z
 * forward, angles in degrees, and the order in which Euler rotations combine. Vectors are compared
 * component by component within a tolerance, while the scalar tests also cover wrap-around,
 * overshoot and convergence over many steps.
 */
#include <gtest/gtest.h>

#include "Engine/Math/Math.h"

using namespace Engine;

namespace {
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}
} // namespace

TEST(Rotation, PositiveYawTurnsForwardTowardRight) {
    Vector3 turned = Math::Euler(0, 10, 0) * Math::Forward;
    EXPECT_GT(turned.x, 0.0f);
    EXPECT_NEAR(turned.x, std::sin(glm::radians(10.0f)), 1e-5f);
    ExpectNear(Math::Euler(0, 90, 0) * Math::Forward, Math::Right);
    // Positive pitch about +X turns +Z down in a left-handed frame; positive roll turns +X toward +Y.
    ExpectNear(Math::Euler(90, 0, 0) * Math::Forward, Math::Down);
    ExpectNear(Math::Euler(0, 0, 90) * Math::Right, Math::Up);
}

TEST(Rotation, EulerAppliesZThenXThenY) {
    // In a quaternion product the rightmost factor acts first, so this rolls by 40, then pitches
    // by 20, then yaws by 30.
    Quaternion composed = Math::Euler(0, 30, 0) * Math::Euler(20, 0, 0) * Math::Euler(0, 0, 40);
    Quaternion q = Math::Euler(20, 30, 40);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(composed, q)), 1.0f, 1e-5f);
}

TEST(Rotation, EulerAnglesRoundTripAndYawNormalised) {
    struct Case {
        Vector3 in;
        Vector3 expected;
    };
    // Angles come back between 0 and 360: -10 becomes 350, 370 becomes 10 and -30 becomes 330.
    const Case cases[] = {{{0, -10, 0}, {0, 350, 0}},
                          {{0, 370, 0}, {0, 10, 0}},
                          {{30, 45, 10}, {30, 45, 10}},
                          {{-30, 200, -10}, {330, 200, 350}}};
    for (const auto& c : cases)
        ExpectNear(Math::EulerAngles(Math::Euler(c.in)), c.expected, 1e-2f);
}

TEST(Rotation, LookRotationPointsForwardAtTarget) {
    Vector3 dir = Math::Normalized(Vector3(1, 0, 1));
    Quaternion q = Math::LookRotation(dir);
    ExpectNear(q * Math::Forward, dir);
    ExpectNear(q * Math::Up, Math::Up);
    EXPECT_NEAR(Math::EulerAngles(q).y, 45.0f, 1e-3f);
    // Degenerate inputs stay finite.
    ExpectNear(Math::LookRotation(Vector3(0)) * Math::Forward, Math::Forward);
    // Straight up is parallel to the usual up vector, which leaves the roll undefined, so only the
    // forward direction is checked.
    Vector3 up = Math::LookRotation(Math::Up) * Math::Forward;
    ExpectNear(up, Math::Up);
}

TEST(Scalars, AngleHelpers) {
    EXPECT_FLOAT_EQ(Math::NormalizeAngle(-90), 270);
    // Whole turns come back as 0, not as 360.
    EXPECT_FLOAT_EQ(Math::NormalizeAngle(720), 0);
    // Takes the short way across zero: +20 from 350 to 10, not -340.
    EXPECT_FLOAT_EQ(Math::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Math::DeltaAngle(10, 350), -20);
    EXPECT_NEAR(Math::SignedAngle(Math::Forward, Math::Right, Math::Up), 90, 1e-3f);
    EXPECT_NEAR(Math::SignedAngle(Math::Forward, Math::Left, Math::Up), -90, 1e-3f);
}

TEST(Scalars, MoveTowardsNeverOvershoots) {
    EXPECT_FLOAT_EQ(Math::MoveTowards(0, 10, 3), 3);
    // Only 1 is left and the step is 3, so the result is the target itself.
    EXPECT_FLOAT_EQ(Math::MoveTowards(9, 10, 3), 10);
    EXPECT_FLOAT_EQ(Math::MoveTowards(0, -10, 3), -3);
    ExpectNear(Math::MoveTowards(Vector3(0), Vector3(0, 0, 1), 5), Vector3(0, 0, 1));
}

TEST(Scalars, SmoothDampConvergesWithoutOvershoot) {
    float value = 0, velocity = 0;
    float previous = 0;
    for (int i = 0; i < 300; ++i) {
        // The velocity is passed by reference and carries the motion from one call to the next, so
        // it must be kept between steps.
        value = Math::SmoothDamp(value, 10, velocity, 0.3f, 1.0f / 60.0f);
        EXPECT_GE(value, previous - 1e-5f);
        EXPECT_LE(value, 10.0f + 1e-4f);
        previous = value;
    }
    // The 300 steps of 1/60 s make 5 s, far longer than the smoothing time of 0.3 s.
    EXPECT_NEAR(value, 10, 1e-2f);
}
