/*
 * Implements the engine's vector, angle, quaternion and easing helpers on top of glm and the C
 * math library. Callers pass and receive degrees; the conversion to and from radians happens
 * inside each function through Rad and Deg. Normalized turns a tiny vector into exact zero, and
 * AngleAxis and LookRotation test for that zero to fall back to identity. NormalizeAngle is the
 * base of DeltaAngle and EulerAngles, and the quaternion Angle sets the step of RotateTowards.
 * Nothing is stored between calls: SmoothDamp keeps its state in the caller's velocity.
 */
#include "Engine/Math/Math.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace Engine::Math {

namespace {
constexpr float Rad = 3.14159265358979323846f / 180.0f;
constexpr float Deg = 180.0f / 3.14159265358979323846f;
} // namespace

// The lower bound is applied last, so it wins when the bounds are crossed: Clamp(5, 10, 0) gives
// 10.
float Clamp(float value, float min, float max) {
    return std::max(min, std::min(max, value));
}
float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}
int Clamp(int value, int min, int max) {
    return std::max(min, std::min(max, value));
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * Clamp01(t);
}
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}
// Equal ends would divide by zero, so they give 0. Descending ranges work, as both signs cancel: a
// = 10, b = 0, value = 2.5 gives -7.5 / -10 = 0.75.
float InverseLerp(float a, float b, float value) {
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}
bool Approximately(float a, float b, float tolerance) {
    return std::fabs(a - b) <= tolerance;
}
bool Approximately(const Vector3& a, const Vector3& b, float tolerance) {
    return Approximately(a.x, b.x, tolerance) && Approximately(a.y, b.y, tolerance) &&
           Approximately(a.z, b.z, tolerance);
}

float Length(const Vector3& v) {
    return glm::length(v);
}
float Distance(const Vector3& a, const Vector3& b) {
    return glm::length(a - b);
}
Vector3 Normalized(const Vector3& v) {
    float length = glm::length(v);
    return length > 1e-5f ? v / length : Vector3(0.0f);
}
float Dot(const Vector3& a, const Vector3& b) {
    return glm::dot(a, b);
}
Vector3 Cross(const Vector3& a, const Vector3& b) {
    return glm::cross(a, b);
}

float Angle(const Vector3& from, const Vector3& to) {
    float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN; hence
    // the clamp.
    return std::acos(Clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f)) * Deg;
}

// The side of `axis` on which the cross product lies gives the sign. Around Up, Forward to Right
// is +90 and Right to Forward is -90; a zero product counts as positive.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float unsignedAngle = Angle(from, to);
    float sign = glm::dot(axis, glm::cross(from, to)) < 0.0f ? -1.0f : 1.0f;
    return unsignedAngle * sign;
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    float squared = glm::dot(planeNormal, planeNormal);
    if (squared < 1e-15f) return v;
    // Dividing by the squared length lets the normal have any length above the cutoff.
    return v - planeNormal * (glm::dot(v, planeNormal) / squared);
}

Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float length = glm::length(v);
    return length > maxLength && length > 0.0f ? v * (maxLength / length) : v;
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = Normalized(axis);
    if (glm::length(n) == 0.0f) return QuaternionIdentity;
    return glm::angleAxis(degrees * Rad, n);
}

Quaternion Euler(float x, float y, float z) {
    // Z first, then X, then Y: q = qy * qx * qz.
    return AngleAxis(y, Up) * AngleAxis(x, Right) * AngleAxis(z, Forward);
}
Quaternion Euler(const Vector3& degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

float NormalizeAngle(float degrees) {
    float result = std::fmod(degrees, 360.0f);
    if (result < 0.0f) result += 360.0f;
    // A tiny negative remainder plus 360 can round to exactly 360, which must wrap to 0 to stay in
    // range.
    if (result >= 360.0f) result -= 360.0f;
    return result;
}

// From 350 to 10 the difference -340 becomes 20; from 10 to 350, 340 becomes -20. An exact half
// turn comes out as +180.
float DeltaAngle(float current, float target) {
    float delta = NormalizeAngle(target - current);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

Vector3 EulerAngles(const Quaternion& q) {
    // Rotation matrix of R = Ry * Rx * Rz; m[c][r] in glm's column-major layout.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Row 1, column 2 is -sin(x).
    float sinX = -m[2][1];
    float x, y, z;
    // Past about 89.7 degrees of pitch, cos(x) nears zero and the Y and Z terms below lose their
    // meaning.
    if (std::fabs(sinX) < 0.99999f) {
        x = std::asin(Clamp(sinX, -1.0f, 1.0f));
        // Both arguments carry the factor cos(x), positive here, so atan2 cancels it; the same
        // holds for Z.
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put the whole turn into Y.
        x = sinX > 0 ? 3.14159265f / 2 : -3.14159265f / 2;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    // Negative angles wrap, so a pitch of -30 is returned as 330.
    return {NormalizeAngle(x * Deg), NormalizeAngle(y * Deg), NormalizeAngle(z * Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 z = Normalized(forward);
    if (glm::length(z) == 0.0f) return QuaternionIdentity;
    Vector3 x = glm::cross(up, z);
    // `up` need not be unit length or perpendicular to forward, but a parallel or zero one leaves
    // no right axis. Looking along (0, 1, 0), the fallback gives the right axis (0, 0, 1).
    if (glm::length(x) < 1e-6f) {
        // Forward parallel to up: keep a right axis from the world's X or Z.
        x = glm::cross(std::fabs(z.x) < 0.9f ? Right : Forward, z);
        x = glm::cross(z, glm::cross(x, z));
    }
    x = glm::normalize(x);
    Vector3 y = glm::cross(z, x);
    // The columns are where the rotation sends X, Y and Z, so they must be orthonormal for
    // quat_cast.
    glm::mat3 m(x, y, z);
    return glm::normalize(glm::quat_cast(m));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::slerp(a, b, Clamp01(t));
}
Quaternion Inverse(const Quaternion& q) {
    return glm::inverse(q);
}

// q and -q are the same rotation, so the sign of the dot product is dropped. Angles below roughly
// 0.16 degrees report as exactly 0, which RotateTowards relies on to finish.
float Angle(const Quaternion& a, const Quaternion& b) {
    float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3; the cap at 1 prevents turning past `to`.
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    return glm::rotation(Normalized(from), Normalized(to));
}

float MoveTowards(float current, float target, float maxDelta) {
    // Landing exactly on the target keeps repeated calls from jittering around it: 9 toward 10 by
    // 2 gives 10.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    Vector3 delta = target - current;
    float distance = glm::length(delta);
    if (distance <= maxDistanceDelta || distance == 0.0f) return target;
    return current + delta / distance * maxDistanceDelta;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    // The floor keeps omega finite when smoothTime is 0 or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    // Speed is limited by shortening the gap the spring sees: maxSpeed 10 with smoothTime 0.5 caps
    // it at 5. The working target moves to match, so the real one is saved first.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot the target.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        // The spring has reached or crossed the real target, so it rests there with velocity 0.
        output = originalTo;
        velocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : 0.0f;
    }
    return output;
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float deltaTime, float maxSpeed) {
    // Each axis is its own spring, so maxSpeed and the overshoot check apply per axis, not to the
    // vector's length.
    return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime, maxSpeed),
            SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime, maxSpeed),
            SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime, maxSpeed)};
}

} // namespace Engine::Math
