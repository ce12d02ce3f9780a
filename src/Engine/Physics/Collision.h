// What OnContactBegin/Stay/End receive: the other collider, its body, where the two touch and how fast
// they move against each other, all seen from the receiving side.
#pragma once

#include <cstddef>
#include <span>

#include "Engine/Core/Ref.h"
#include "Engine/Math/Math.h"

namespace Engine {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

// One point where two colliders touch.
struct ContactPoint {
    Vector3 point{0.0f};  // world position, midway between the two surfaces
    Vector3 normal{0.0f}; // unit normal pointing from the other collider toward this one
    float separation = 0; // distance between the surfaces; negative while they overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Ref<Collider> collider;       // the other collider
    Ref<Rigidbody> rigidbody;     // the other collider's body; empty when it is static
    Ref<Transform> transform;     // the other collider's transform
    Ref<SceneObject> sceneObject; // the other collider's object
    // The other side's velocity minus this side's, as they met (before the step resolved the contact): a
    // ball falling onto a floor sees an upward relative velocity.
    Vector3 relativeVelocity{0.0f};
    // Careful: the points live in the physics world's scratch memory and are valid only during the call-in.
    // Empty on exit.
    std::span<const ContactPoint> contacts;

    size_t ContactCount() const { return contacts.size(); }
    const ContactPoint& GetContact(size_t index) const { return contacts[index]; }
};

} // namespace Engine
