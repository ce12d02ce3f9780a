// The base of every collider: a shape on its scene object's layer that bodies collide with, or a trigger
// volume that only reports contacts. Without a rigid body on its object or a parent it is static.
#pragma once

#include <cstdint>

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Math.h"

namespace Engine {

class PhysicsWorld;
class Rigidbody;
struct ColliderRecord;
struct PhysicsWorldImpl;

enum class ColliderKind : uint8_t { Box, Sphere, Capsule, Mesh };

// What the physics world builds a collider's shape from, in the collider's local (unscaled) space. The
// world compares it with the last one it built from to notice authored fields changed by code.
struct ColliderShape {
    ColliderKind kind = ColliderKind::Box;
    Vector3 center{0.0f};
    Vector3 size{1.0f};       // box: full size per axis
    float radius = 0.5f;      // sphere and capsule
    float height = 2.0f;      // capsule: end to end, caps included
    int direction = 1;        // capsule axis: 0 X, 1 Y, 2 Z
    uint64_t meshVersion = 0; // mesh: changes with every new set of triangles
    friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

// The collider's object transform scales its shape: boxes per axis, spheres by the largest axis, capsules
// along their axis and by the larger of the other two across it. A collider takes part in physics while it
// is enabled and its object active; switching it off drops its contacts without end call-ins.
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false;

    virtual ColliderShape Shape() const = 0;

    // The rigid body this collider belongs to: the nearest enabled one on its own object or an ancestor.
    // Empty for a static collider.
    Ref<Rigidbody> AttachedRigidbody() const;
    // The point of the collider nearest to `point`; the point itself when inside. Mesh colliders answer
    // with their object's position.
    Vector3 ClosestPoint(const Vector3& point) const;

protected:
    // For shapes set through a call: tells the world to rebuild before its next query or step.
    void ShapeChanged();

private:
    friend struct PhysicsWorldImpl;
    void OnCreate() override;
    void OnEnable() final;
    void OnDisable() final;

    PhysicsWorld* _world = nullptr;
    ColliderRecord* _record = nullptr;
    // While switched off: the record the world keeps for the next switch on.
    ColliderRecord* _parked = nullptr;
};

} // namespace Engine
