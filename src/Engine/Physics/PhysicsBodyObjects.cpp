// The Bullet side of each rigid body: its settings (mass, drag, gravity, constraints) as Bullet takes them,
// the compound of its colliders' shapes with the body at their centre of mass, and placing the body (and
// the triggers it carries) where code put its transform.
#include <algorithm>
#include <cmath>

#include "Engine/Core/Scene.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/PhysicsWorldImpl.h"

namespace Engine {

namespace {

// Bullet's own sleeping thresholds (0.8 m/s) would put slowly sliding bodies to sleep.
constexpr btScalar SleepingLinear = 0.05f;
constexpr btScalar SleepingAngular = 0.05f;

// Bullet damps by (1 - d)^dt per step; drag removes drag × dt of the velocity per step.
btScalar DampingFor(float drag, float step) {
    if (drag <= 0 || step <= 0) return 0;
    const float keep = 1.0f - drag * step;
    if (keep <= 0) return 1;
    return 1.0f - std::pow(keep, 1.0f / step);
}

btVector3 LinearFactor(RigidbodyConstraints c) {
    return btVector3(HasConstraint(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                     HasConstraint(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                     HasConstraint(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f);
}

btVector3 AngularFactor(RigidbodyConstraints c) {
    return btVector3(HasConstraint(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
                     HasConstraint(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
                     HasConstraint(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f);
}

btScalar Volume(const ShapeGeometry& g, const btCollisionShape& shape) {
    switch (g.kind) {
    case ColliderKind::Box:
        return 8 * g.halfExtents.x() * g.halfExtents.y() * g.halfExtents.z();
    case ColliderKind::Sphere:
        return btScalar(4.0 / 3.0 * SIMD_PI) * g.radius * g.radius * g.radius;
    case ColliderKind::Capsule:
        return btScalar(SIMD_PI) * g.radius * g.radius * (btScalar(4.0 / 3.0) * g.radius + 2 * g.halfSegment);
    case ColliderKind::Mesh: {
        btVector3 lo, hi;
        shape.getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 e = hi - lo;
        return e.x() * e.y() * e.z();
    }
    }
    return 0;
}

} // namespace

void PhysicsWorldImpl::ApplySettings(BodyRecord& b, bool force) {
    Rigidbody& rb = *b.rigidbody;
    if (!force) {
        if (b.dirty) return;
        if (rb.isKinematic != b.kinematic) {
            b.dirty = true;
            return;
        }
    }
    btRigidBody& body = *b.body;
    const float mass = std::max(rb.mass, MinimumMass);
    bool gravityStale = force;
    if (force || mass != b.mass) {
        b.mass = mass;
        MassProperties(b);
        gravityStale = true;
    }
    const float step = scene.GetClock().fixedDeltaTime;
    if (force || rb.drag != b.drag || rb.angularDrag != b.angularDrag || step != b.dragStep) {
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        b.dragStep = step;
        body.setDamping(DampingFor(rb.drag, step), DampingFor(rb.angularDrag, step));
    }
    const btVector3 gravity =
        rb.useGravity && !b.kinematic ? ToBullet(GetPhysicsSettings().gravity) : btVector3(0, 0, 0);
    if (gravityStale || gravity != b.gravity) {
        if (gravity != b.gravity && !b.kinematic) body.activate(true);
        b.gravity = gravity;
        body.setGravity(gravity);
    }
    if (force || rb.constraints != b.constraints) {
        b.constraints = rb.constraints;
        body.setLinearFactor(LinearFactor(rb.constraints));
        body.setAngularFactor(AngularFactor(rb.constraints));
        body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
        body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
    }
    b.settingsApplied = true;
}

void PhysicsWorldImpl::MassProperties(BodyRecord& b) {
    btRigidBody& body = *b.body;
    int flags = body.getCollisionFlags();
    if (b.kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        btVector3 inertia(0, 0, 0);
        if (!b.solids.empty())
            body.getCollisionShape()->calculateLocalInertia(b.mass, inertia);
        else
            inertia = btVector3(1, 1, 1) * (0.4f * b.mass * 0.25f); // a ball of radius 0.5
        for (int i = 0; i < 3; ++i)
            inertia[i] = std::max(inertia[i], 1e-6f * b.mass);
        body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(b.mass, inertia);
    }
    body.updateInertiaTensor();
}

void PhysicsWorldImpl::Rebuild(BodyRecord& b) {
    Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    if (b.inWorld) world.removeRigidBody(&body);
    b.inWorld = false;
    for (ColliderRecord* r : b.triggers)
        RemoveObject(*r);
    const bool wasKinematic = b.kinematic;
    const bool firstBuild = !b.settingsApplied;
    b.kinematic = rb.isKinematic;

    while (b.compound->getNumChildShapes() > 0)
        b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    b.solids.clear();
    b.triggers.clear();
    for (ColliderRecord* r : b.members) {
        RemoveObject(*r);
        r->layer = r->sceneObject->Layer();
        if (ShapeStale(*r, !b.kinematic)) BuildShape(*r, !b.kinematic);
        if (!r->shape) continue;
        (r->trigger ? b.triggers : b.solids).push_back(r);
    }

    // Shape poses in the object's frame; the body sits at their centre of mass (by volume).
    const Transform& t = *b.transform;
    const btTransform objectPose = ObjectPose(t);
    const btTransform toObject = objectPose.inverse();
    btVector3 weighted(0, 0, 0);
    btScalar volume = 0;
    for (ColliderRecord* r : b.solids) {
        r->local = toObject * ObjectPose(*r->transform) * ShapeOffset(*r);
        const btScalar v = Volume(r->geometry, *r->shape);
        weighted += r->local.getOrigin() * v;
        volume += v;
    }
    b.centerOfMass = volume > 0 ? weighted / volume : btVector3(0, 0, 0);
    const btTransform shift = Offset(-b.centerOfMass);
    for (size_t i = 0; i < b.solids.size(); ++i) {
        ColliderRecord* r = b.solids[i];
        r->local = shift * r->local;
        r->childIndex = static_cast<int>(i);
        b.compound->addChildShape(r->local, r->shape.get());
    }
    for (ColliderRecord* r : b.triggers)
        r->local = shift * toObject * ObjectPose(*r->transform) * ShapeOffset(*r);
    b.compound->recalculateLocalAabb();
    // Bullet's continuous detection works on convex body shapes only: a body of one convex shape sitting at
    // its centre of mass (the usual case) carries that shape itself.
    const bool single =
        b.solids.size() == 1 && b.solids[0]->shape->isConvex() &&
        std::fabs(b.solids[0]->local.getRotation().dot(btQuaternion::getIdentity())) > 1.0f - 1e-7f;
    body.setCollisionShape(single ? b.solids[0]->shape.get()
                                  : static_cast<btCollisionShape*>(b.compound.get()));
    b.layer = b.object->Layer();

    ApplySettings(b, true);
    body.setFriction(Friction);
    body.setRestitution(0);
    body.setSleepingThresholds(SleepingLinear, SleepingAngular);
    if (!b.kinematic && !b.solids.empty()) {
        // Continuous detection keeps fast, small bodies from passing through walls in one step.
        btVector3 lo, hi;
        body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 e = hi - lo;
        const btScalar extent = std::min({e.x(), e.y(), e.z()});
        body.setCcdMotionThreshold(extent * 0.5f);
        body.setCcdSweptSphereRadius(extent * 0.4f);
    } else {
        body.setCcdMotionThreshold(0);
        body.setCcdSweptSphereRadius(0);
    }

    const btTransform pose = objectPose * Offset(b.centerOfMass);
    if (!firstBuild && wasKinematic != b.kinematic) {
        // A body switching between kinematic and dynamic starts at rest.
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
    if (b.kinematic) {
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.setCenterOfMassTransform(pose);
    }
    AddBody(b);
    if (b.kinematic) {
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
    }
    PlaceTriggers(b);
    b.chain = ChainHash(t);
    for (ColliderRecord* r : b.members)
        r->chain = ChainHash(*r->transform);
    b.dirty = false;
}

void PhysicsWorldImpl::PlaceTriggers(BodyRecord& b) {
    const btTransform& pose = b.body->getWorldTransform();
    for (ColliderRecord* r : b.triggers) {
        if (!r->object) {
            r->object = std::make_unique<btCollisionObject>();
            r->object->setUserIndex(ColliderObject);
            r->object->setUserPointer(r);
        }
        r->object->setWorldTransform(pose * r->local);
        if (r->objectInWorld)
            world.updateSingleAabb(r->object.get());
        else
            AddObject(*r);
    }
}

void PhysicsWorldImpl::Teleport(BodyRecord& b) {
    PlaceBody(b, ObjectPose(*b.transform) * Offset(b.centerOfMass));
    b.chain = ChainHash(*b.transform);
}

void PhysicsWorldImpl::PlaceBody(BodyRecord& b, const btTransform& pose) {
    btRigidBody& body = *b.body;
    if (b.kinematic) {
        // Bullet derives the kinematic body's velocity from the move at the next step.
        body.setWorldTransform(pose);
    } else {
        body.setCenterOfMassTransform(pose);
        body.activate(true);
    }
    MarkPlaced(body);
    world.updateSingleAabb(&body);
    PlaceTriggers(b);
}

} // namespace Engine
