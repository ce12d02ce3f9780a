// A body the physics world moves: mass, drag, gravity, kinematic or dynamic, frozen axes, velocities and
// forces. The colliders on its object and on its descendants make up its shape.
#pragma once

#include <cstdint>

#include "Engine/Core/Component.h"
#include "Engine/Math/Math.h"

namespace Engine {

template <class T> class Fields;

class PhysicsWorld;
struct BodyRecord;
struct PhysicsWorldImpl;

// How a force vector turns into motion.
enum class ForceMode {
    Force,          // newtons: depends on mass, spread over the next physics step
    Impulse,        // newton-seconds: depends on mass, at once
    VelocityChange, // metres per second added at once, whatever the mass
    Acceleration,   // metres per second squared over the next physics step, whatever the mass
};

// World axes along which a body does not move or about which it does not turn.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6),
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) != 0;
}

// A dynamic body drives its transform after each physics step; a kinematic one follows its transform and
// pushes dynamic bodies out of its way. A transform moved by code between steps moves its body before the
// next step. The body exists while the component is enabled and its object active; while it is out of the
// world it keeps its velocities, and forces added then are dropped.
class Rigidbody final : public Component {
public:
    // Authored fields, for the content loader.
    static void RegisterFields(Fields<Rigidbody>& fields);

    ~Rigidbody() override;

    // Authored settings. Changes take effect at the next physics step, or at once for the calls below.
    float mass = 1.0f;
    float drag = 0.0f;         // share of the velocity lost per second (0: none)
    float angularDrag = 0.05f; // the same for the angular velocity
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    // Linear velocity in world units per second. Frozen axes stay zero.
    Vector3 Velocity() const;
    void SetVelocity(const Vector3& velocity);
    // Angular velocity in radians per second about world axes.
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& velocity);

    // Forces act on the centre of mass; none of them moves a kinematic body. Each wakes the body.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // A push away from `explosionPosition`, shifted down by `upwardsModifier` for the direction so that the
    // body is also lifted. The strength falls off linearly from `explosionForce` at the explosion to zero at
    // `explosionRadius`, measured to the nearest point of the body's colliders; a body farther away is not
    // touched. A radius of zero gives the full force at any distance.
    void AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    // The pose of the body's object. Setting it teleports body and transform at once.
    Vector3 Position() const;
    void SetPosition(const Vector3& position);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& rotation);
    // Moves the body to the pose during the next physics step: a kinematic body sweeps there and pushes what
    // is in its way; a dynamic one is placed there. The transform follows after that step.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    Vector3 WorldCenterOfMass() const;
    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

private:
    friend struct PhysicsWorldImpl;
    void OnCreate() override;
    void OnEnable() final;
    void OnDisable() final;
    // The body in the world with its settings applied; null while out of the world.
    BodyRecord* Prepared() const;

    PhysicsWorld* _world = nullptr;
    BodyRecord* _record = nullptr;
    // While switched off: the record the world keeps for the next switch on.
    BodyRecord* _parked = nullptr;
    Vector3 _velocity{0.0f};
    Vector3 _angularVelocity{0.0f};
};

} // namespace Engine
