// The nearest hit of a ray cast: where, facing which way, how far along the ray, and what was hit.
#pragma once

#include "Engine/Core/Ref.h"
#include "Engine/Math/Math.h"

namespace Engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point{0.0f};
    Vector3 normal{0.0f}; // surface normal at the hit, facing the ray's origin
    float distance = 0;   // from the ray's origin to `point`
    Ref<Collider> collider;
    Ref<Transform> transform; // the collider's transform
    Ref<Rigidbody> rigidbody; // the collider's body; empty when it is static
};

} // namespace Engine
