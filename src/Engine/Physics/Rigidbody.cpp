#include "Engine/Physics/Rigidbody.h"

#include "Engine/Content/Fields.h"

#include <cmath>
#include <limits>

#include "Engine/Core/Scene.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/PhysicsWorldImpl.h"

namespace Engine {

namespace {

// Zeroes the components on frozen axes; `angular` selects the rotation flags instead of the
// position flags. With FreezePositionY set, (1, 2, 3) becomes (1, 0, 3).
Vector3 Masked(const Vector3& v, RigidbodyConstraints c, bool angular) {
    const auto x = angular ? RigidbodyConstraints::FreezeRotationX : RigidbodyConstraints::FreezePositionX;
    const auto y = angular ? RigidbodyConstraints::FreezeRotationY : RigidbodyConstraints::FreezePositionY;
    const auto z = angular ? RigidbodyConstraints::FreezeRotationZ : RigidbodyConstraints::FreezePositionZ;
    return {HasConstraint(c, x) ? 0.0f : v.x, HasConstraint(c, y) ? 0.0f : v.y,
            HasConstraint(c, z) ? 0.0f : v.z};
}

} // namespace

Rigidbody::~Rigidbody() {
    if (_world && _record) _world->Impl().Unregister(*this, false);
    // A component destroyed while switched off may still have a record kept by the world; it is
    // discarded so that it does not outlive its owner.
    if (_parked) _parked->world->Discard(*this);
}

// Made switched off (one switched on later in play): its record is made now and kept as a switched-off one's
// is, so that its first switch on builds none.
void Rigidbody::OnCreate() {
    if (Enabled()) return;
    PhysicsWorld& world = GetScene().GetSystem<PhysicsWorld>();
    // A second body of one object is refused when switched on, and warned about then.
    if (world.Impl().bodyByObject.count(&GetSceneObject())) return;
    world.Impl().Register(*this);
    world.Impl().Unregister(*this, true);
}

void Rigidbody::OnEnable() {
    PhysicsWorld& world = GetScene().GetSystem<PhysicsWorld>();
    _world = &world;
    world.Impl().Register(*this);
    // Registration may leave no record. Clearing `_world` then makes OnDisable skip the matching
    // Unregister.
    if (!_record) _world = nullptr;
}

void Rigidbody::OnDisable() {
    if (_world) _world->Impl().Unregister(*this, true);
}

// The settings are plain public fields, so a write to them does not reach Bullet by itself.
// Applying them here lets a force added right after a change of `mass` act on the new mass.
BodyRecord* Rigidbody::Prepared() const {
    if (!_world || !_record) return nullptr;
    _world->Impl().Prepare(*_record);
    return _record;
}

Vector3 Rigidbody::Velocity() const {
    return _record ? ToEngine(_record->body->getLinearVelocity()) : _velocity;
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    // Masked before the branch, so the stored velocity obeys the frozen axes just as the body's
    // does.
    const Vector3 v = Masked(velocity, constraints, false);
    BodyRecord* b = Prepared();
    if (!b) {
        _velocity = v;
        return;
    }
    b->body->setLinearVelocity(ToBullet(v));
    // `activate(true)` forces the active state even on a kinematic body, hence the test.
    if (!b->kinematic) b->body->activate(true);
}

Vector3 Rigidbody::AngularVelocity() const {
    return _record ? ToEngine(_record->body->getAngularVelocity()) : _angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
    const Vector3 v = Masked(velocity, constraints, true);
    BodyRecord* b = Prepared();
    if (!b) {
        _angularVelocity = v;
        return;
    }
    b->body->setAngularVelocity(ToBullet(v));
    if (!b->kinematic) b->body->activate(true);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    BodyRecord* b = Prepared();
    if (!b || b->kinematic) return;
    btRigidBody& body = *b->body;
    const btVector3 f = ToBullet(force);
    switch (mode) {
    case ForceMode::Force:
        body.applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        // Bullet divides a force by the mass, so multiplying first cancels it: 3 m/s² on a mass of
        // 4 is a force of 12, and 12 / 4 gives 3 again.
        body.applyCentralForce(f * b->mass);
        break;
    case ForceMode::Impulse:
        body.applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        // Writing the velocity bypasses the per-axis factor that Bullet applies to forces and
        // impulses itself, so it is multiplied in here.
        body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor());
        break;
    }
    body.activate(true);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    BodyRecord* b = Prepared();
    if (!b || b->kinematic) return;
    btRigidBody& body = *b->body;
    const btVector3 f = ToBullet(force);
    // Bullet takes the point of attack relative to the centre of mass, in world axes; the offset
    // is what produces the torque.
    const btVector3 arm = ToBullet(position) - body.getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force:
        body.applyForce(f, arm);
        break;
    case ForceMode::Acceleration:
        body.applyForce(f * b->mass, arm);
        break;
    case ForceMode::Impulse:
        body.applyImpulse(f, arm);
        break;
    case ForceMode::VelocityChange:
        // The mass cancels for the linear part only. The spin gained still depends on the body's
        // inertia.
        body.applyImpulse(f * b->mass, arm);
        break;
    }
    body.activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    BodyRecord* b = Prepared();
    if (!b || b->kinematic) return;
    btRigidBody& body = *b->body;
    const btVector3 t = ToBullet(torque);
    switch (mode) {
    case ForceMode::Force:
        body.applyTorque(t);
        break;
    case ForceMode::Impulse:
        body.applyTorqueImpulse(t);
        break;
    case ForceMode::Acceleration:
        // Inverting the inverse world inertia gives the inertia tensor. Times the wanted angular
        // acceleration it is the torque that Bullet turns back into that acceleration.
        body.applyTorque(body.getInvInertiaTensorWorld().inverse() * t);
        break;
    case ForceMode::VelocityChange:
        body.setAngularVelocity(body.getAngularVelocity() + t * body.getAngularFactor());
        break;
    }
    body.activate(true);
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vector3& explosionPosition,
                                  float explosionRadius, float upwardsModifier, ForceMode mode) {
    BodyRecord* b = Prepared();
    if (!b || b->kinematic) return;
    const Vector3 center = ToEngine(b->body->getCenterOfMassPosition());
    // Infinity loses to the first collider's distance, so the loop ends with the distance to the
    // nearest one.
    float distance = std::numeric_limits<float>::infinity();
    for (const ColliderRecord* r : b->solids)
        distance = std::min(distance,
                            Math::Distance(r->collider->ClosestPoint(explosionPosition), explosionPosition));
    // Without solid colliders the infinity would put the body outside every radius, so the centre
    // of mass is measured instead.
    if (b->solids.empty()) distance = Math::Distance(center, explosionPosition);
    if (explosionRadius > 0 && distance > explosionRadius) return;
    // With a force of 100, a radius of 10 and a nearest point 2.5 away, the strength is 100 * (1 -
    // 0.25) = 75.
    const float strength =
        explosionRadius > 0 ? explosionForce * (1.0f - distance / explosionRadius) : explosionForce;
    // Only the direction uses the lowered origin; the falloff above keeps the real one. For a
    // centre at (3, 0, 0), an explosion at (0, 0, 0) and a modifier of 4, the push runs along (3,
    // 4, 0) / 5 = (0.6, 0.8, 0).
    const Vector3 from = explosionPosition - Vector3(0.0f, upwardsModifier, 0.0f);
    Vector3 direction = center - from;
    const float length = Math::Length(direction);
    // A centre on top of the origin has no direction to normalize, so the push goes straight up.
    direction = length > 1e-6f ? direction / length : Math::Up;
    AddForce(direction * strength, mode);
}

Vector3 Rigidbody::Position() const {
    return GetTransform().Position();
}
Quaternion Rigidbody::Rotation() const {
    return GetTransform().Rotation();
}

void Rigidbody::SetPosition(const Vector3& position) {
    GetTransform().SetPosition(position);
    // `Place` is given no pose, so the transform has to hold the new one before this call.
    if (_world && _record) _world->Impl().Place(*_record);
}

void Rigidbody::SetRotation(const Quaternion& rotation) {
    GetTransform().SetRotation(rotation);
    if (_world && _record) _world->Impl().Place(*_record);
}

void Rigidbody::MovePosition(const Vector3& position) {
    BodyRecord* b = Prepared();
    if (!b) {
        GetTransform().SetPosition(position);
        return;
    }
    // Only records a target, so a second call before the step replaces the first. Position and
    // rotation have flags of their own and can be requested separately.
    b->movePosition = true;
    b->moveTarget = ToBullet(position);
    _world->Impl().Mark(*b);
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    BodyRecord* b = Prepared();
    if (!b) {
        GetTransform().SetRotation(rotation);
        return;
    }
    b->moveRotation = true;
    // Bullet's rotation maths expects a unit quaternion, which callers need not supply.
    b->moveTargetRotation = ToBullet(glm::normalize(rotation));
    _world->Impl().Mark(*b);
}

Vector3 Rigidbody::WorldCenterOfMass() const {
    BodyRecord* b = Prepared();
    return b ? ToEngine(b->body->getCenterOfMassPosition()) : GetTransform().Position();
}

bool Rigidbody::IsSleeping() const {
    // A body that merely wants to deactivate has another state in Bullet and still counts as
    // awake. Without a body in the world the answer is false.
    return _record && _record->inWorld && _record->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (BodyRecord* b = Prepared(); b && !b->kinematic) b->body->activate(true);
}

void Rigidbody::RegisterFields(Fields<Rigidbody>& fields) {
    fields.Field("mass", &Rigidbody::mass).Help("the body's mass");
    fields.Field("drag", &Rigidbody::drag).Help("share of the velocity lost a second (0: none)");
    fields.Field("angularDrag", &Rigidbody::angularDrag).Help("share of the angular velocity lost a second");
    fields.Field("useGravity", &Rigidbody::useGravity).Help("gravity pulls the body");
    fields.Field("isKinematic", &Rigidbody::isKinematic)
        .Help("the body follows its transform; forces do not move it");
    // Combined: "FreezeRotationX | FreezeRotationZ", or a list of the names.
    fields
        .Flags("constraints", &Rigidbody::constraints,
               {{"None", RigidbodyConstraints::None},
                {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
                {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
                {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
                {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
                {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
                {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
                {"FreezePosition", RigidbodyConstraints::FreezePosition},
                {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
                {"FreezeAll", RigidbodyConstraints::FreezeAll}})
        .Help("the axes of position and rotation the physics may not move");
}

} // namespace Engine
