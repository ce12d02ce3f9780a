// The Bullet side of each collider: its shape, built from the collider's fields and its transform's scale,
// and its own collision object (for static colliders and the triggers of bodies) with the query layers its
// broad-phase proxy carries.
#include <algorithm>
#include <cmath>

#include "Engine/Core/Transform.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/PhysicsWorldImpl.h"

namespace Engine {

namespace {

constexpr float MinimumExtent = 1e-4f;

} // namespace

void PhysicsWorldImpl::AddObject(ColliderRecord& r) {
    if (!r.shape || r.objectInWorld) return;
    if (!r.object) {
        r.object = std::make_unique<btCollisionObject>();
        r.object->setUserIndex(ColliderObject);
        r.object->setUserPointer(&r);
    }
    r.object->setCollisionShape(r.shape.get());
    int flags = r.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r.object->setCollisionFlags(flags);
    r.object->setFriction(Friction);
    world.addCollisionObject(r.object.get());
    r.objectInWorld = true;
    SetQueryLayers(r);
    // Triggers of bodies move every step; static objects sleep until code moves them.
    r.object->forceActivationState(r.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

void PhysicsWorldImpl::SetQueryLayers(ColliderRecord& r) {
    btBroadphaseProxy* proxy = r.object->getBroadphaseHandle();
    proxy->m_collisionFilterGroup = static_cast<int>(1u << r.layer);
    // Every group meets every mask, as Bullet's own defaults did for the sweeps of continuous detection.
    proxy->m_collisionFilterMask = btBroadphaseProxy::AllFilter;
}

void PhysicsWorldImpl::SetQueryLayers(BodyRecord& b) {
    if (!b.inWorld) return;
    uint32_t bits = 0;
    for (const ColliderRecord* r : b.solids)
        bits |= 1u << r->layer;
    // Never empty: an empty group would drop the body from the sweeps of continuous detection.
    if (bits == 0) bits = 1u << b.layer;
    btBroadphaseProxy* proxy = b.body->getBroadphaseHandle();
    proxy->m_collisionFilterGroup = static_cast<int>(bits);
    proxy->m_collisionFilterMask = btBroadphaseProxy::AllFilter;
}

void PhysicsWorldImpl::AddBody(BodyRecord& b) {
    world.addRigidBody(b.body.get());
    b.inWorld = true;
    SetQueryLayers(b);
}

void PhysicsWorldImpl::RemoveObject(ColliderRecord& r) {
    if (!r.objectInWorld) return;
    world.removeCollisionObject(r.object.get());
    r.objectInWorld = false;
}

btTransform PhysicsWorldImpl::ObjectPose(const Transform& t) const {
    return btTransform(ToBullet(t.Rotation()), ToBullet(t.Position()));
}

btTransform PhysicsWorldImpl::ShapeOffset(const ColliderRecord& r) const {
    return Offset(ToBullet(r.applied.center * r.appliedScale));
}

btTransform PhysicsWorldImpl::ShapePose(const ColliderRecord& r) const {
    if (r.objectInWorld) return r.object->getWorldTransform();
    if (r.body) return r.body->body->getWorldTransform() * r.local;
    return btTransform::getIdentity();
}

bool PhysicsWorldImpl::ShapeStale(const ColliderRecord& r, bool forDynamic, const Vector3* knownScale) const {
    const Collider& c = *r.collider;
    if (!r.built || c.isTrigger != r.trigger || !(c.Shape() == r.applied)) return true;
    if (r.applied.kind == ColliderKind::Mesh && r.builtForDynamic != forDynamic) return true;
    return (knownScale ? *knownScale : r.transform->LossyScale()) != r.appliedScale;
}

bool PhysicsWorldImpl::BuildShape(ColliderRecord& r, bool forDynamic) {
    Collider& c = *r.collider;
    const ColliderShape s = c.Shape();
    const Vector3 scale = r.transform->LossyScale();
    const Vector3 a = glm::abs(scale);
    r.shape.reset();
    ShapeGeometry g;
    g.kind = s.kind;
    switch (s.kind) {
    case ColliderKind::Box: {
        const Vector3 he = glm::max(glm::abs(s.size) * a * 0.5f, Vector3(MinimumExtent));
        auto box = std::make_unique<btBoxShape>(ToBullet(he));
        box->setMargin(std::min(0.04f, 0.2f * std::min({he.x, he.y, he.z})));
        g.halfExtents = ToBullet(he);
        r.shape = std::move(box);
        break;
    }
    case ColliderKind::Sphere: {
        g.radius = std::max(std::fabs(s.radius) * std::max({a.x, a.y, a.z}), MinimumExtent);
        r.shape = std::make_unique<btSphereShape>(g.radius);
        break;
    }
    case ColliderKind::Capsule: {
        g.axis = std::clamp(s.direction, 0, 2);
        const float along = a[g.axis];
        const float across = std::max(a[(g.axis + 1) % 3], a[(g.axis + 2) % 3]);
        g.radius = std::max(std::fabs(s.radius) * across, MinimumExtent);
        g.halfSegment = std::max(0.0f, std::fabs(s.height) * along * 0.5f - g.radius);
        const btScalar height = 2 * g.halfSegment;
        if (g.axis == 0)
            r.shape = std::make_unique<btCapsuleShapeX>(g.radius, height);
        else if (g.axis == 1)
            r.shape = std::make_unique<btCapsuleShape>(g.radius, height);
        else
            r.shape = std::make_unique<btCapsuleShapeZ>(g.radius, height);
        break;
    }
    case ColliderKind::Mesh: {
        const auto* mesh = dynamic_cast<const MeshCollider*>(&c);
        if (!mesh || mesh->Triangles().empty()) break;
        if (forDynamic) {
            auto hull = std::make_unique<btConvexHullShape>();
            for (const Vector3& v : mesh->Vertices())
                hull->addPoint(ToBullet(v * scale), false);
            hull->recalcLocalAabb();
            hull->setMargin(0.01f);
            g.hull = hull.get();
            r.shape = std::move(hull);
            break;
        }
        if (!r.meshShape || r.applied.meshVersion != s.meshVersion || !r.built) {
            r.meshShape.reset();
            r.meshArray.reset();
            r.meshVertices.clear();
            for (const Vector3& v : mesh->Vertices())
                r.meshVertices.insert(r.meshVertices.end(), {v.x, v.y, v.z});
            r.meshIndices = mesh->Triangles();
            r.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(r.meshIndices.size() / 3), r.meshIndices.data(),
                static_cast<int>(3 * sizeof(int)), static_cast<int>(mesh->Vertices().size()),
                r.meshVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
            r.meshShape = std::make_unique<btBvhTriangleMeshShape>(r.meshArray.get(), true);
        }
        g.mesh = r.meshShape.get();
        g.meshScale = ToBullet(scale);
        r.shape = std::make_unique<btScaledBvhTriangleMeshShape>(r.meshShape.get(), ToBullet(scale));
        break;
    }
    }
    r.geometry = g;
    r.applied = s;
    r.appliedScale = scale;
    r.trigger = c.isTrigger;
    r.layer = r.sceneObject->Layer();
    r.builtForDynamic = forDynamic;
    r.built = true;
    return r.shape != nullptr;
}

} // namespace Engine
