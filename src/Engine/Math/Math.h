// The rotation conventions and small numeric helpers of the engine: left-handed, Y up, +Z forward, angles
// in degrees at every interface, Euler angles applied Z, then X, then Y.
#pragma once

#include "Engine/Math/Types.h"

namespace Engine::Math {

inline constexpr float Epsilon = 1e-5f;
// A vector whose squared length is below this counts as zero (as when normalising it).
inline constexpr float ZeroSquaredLength = 9.99999944e-11f;

inline const Vector3 Zero{0, 0, 0};
inline const Vector3 One{1, 1, 1};
inline const Vector3 Up{0, 1, 0};
inline const Vector3 Down{0, -1, 0};
inline const Vector3 Forward{0, 0, 1};
inline const Vector3 Back{0, 0, -1};
inline const Vector3 Right{1, 0, 0};
inline const Vector3 Left{-1, 0, 0};

float Clamp(float value, float min, float max);
float Clamp01(float value);
int Clamp(int value, int min, int max);
float Lerp(float a, float b, float t);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
float InverseLerp(float a, float b, float value);
// Unclamped: t outside 0..1 extrapolates.
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
bool Approximately(float a, float b, float tolerance = Epsilon);
bool Approximately(const Vector3& a, const Vector3& b, float tolerance = Epsilon);

float Length(const Vector3& v);
float Distance(const Vector3& a, const Vector3& b);
Vector3 Normalized(const Vector3& v); // zero for a (near) zero vector
float Dot(const Vector3& a, const Vector3& b);
Vector3 Cross(const Vector3& a, const Vector3& b);
// Unsigned angle in degrees between two directions, 0..180.
float Angle(const Vector3& from, const Vector3& to);
// Angle in degrees from `from` to `to` seen around `axis`, -180..180.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
Vector3 ClampMagnitude(const Vector3& v, float maxLength);

// Rotation from Euler angles in degrees, applied Z, then X, then Y (about the fixed axes).
Quaternion Euler(float x, float y, float z);
Quaternion Euler(const Vector3& degrees);
// Euler angles in degrees of a rotation, each in [0, 360); the inverse of Euler for X in -90..90.
Vector3 EulerAngles(const Quaternion& q);
Quaternion AngleAxis(float degrees, const Vector3& axis);
// The rotation whose +Z is `forward` and whose +Y is as close to `up` as possible. A zero forward gives
// identity; a forward parallel to up picks a stable right axis.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Up);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion Inverse(const Quaternion& q);
float Angle(const Quaternion& a, const Quaternion& b);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
Quaternion FromToRotation(const Vector3& from, const Vector3& to);

// An angle in degrees brought into [0, 360).
float NormalizeAngle(float degrees);
// The signed shortest difference target - current, in -180..180.
float DeltaAngle(float current, float target);

float MoveTowards(float current, float target, float maxDelta);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);

// Critically damped spring toward `target`; `velocity` is the caller's state between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float deltaTime, float maxSpeed = 1e30f);

} // namespace Engine::Math
