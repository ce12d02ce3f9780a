// Bringing Bullet up to date with the scene before a step or a query: the records marked by their
// transforms' watch notes or by the field checks are revisited, a collider finds the body it belongs to,
// and what changed is rebuilt, moved or re-filtered.
#include <algorithm>
#include <cmath>

#include "Engine/Core/Scene.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/PhysicsWorldImpl.h"
#include "Engine/Physics/SphereCollider.h"

namespace Engine {

namespace {

bool SamePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
           std::fabs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}

// Whether a built collider's fields still match what its shape was built from: Shape() compared with the
// applied one, without the virtual call and the copy, as the step checks every collider.
bool FieldsMatch(const Collider& c, const ColliderShape& applied) {
    switch (applied.kind) {
    case ColliderKind::Box: {
        const auto& box = static_cast<const BoxCollider&>(c);
        return box.center == applied.center && box.size == applied.size;
    }
    case ColliderKind::Sphere: {
        const auto& sphere = static_cast<const SphereCollider&>(c);
        return sphere.center == applied.center && sphere.radius == applied.radius;
    }
    case ColliderKind::Capsule: {
        const auto& capsule = static_cast<const CapsuleCollider&>(c);
        return capsule.center == applied.center && capsule.radius == applied.radius &&
               capsule.height == applied.height && capsule.direction == applied.direction;
    }
    case ColliderKind::Mesh:
        break;
    }
    return c.Shape() == applied;
}

} // namespace

void PhysicsWorldImpl::Link(SyncEntry& e, Transform& t) {
    e.nextOnTransform = static_cast<SyncEntry*>(t.WatchNote());
    t.SetWatchNote(&e);
}

void PhysicsWorldImpl::Unlink(SyncEntry& e, Transform& t) {
    auto* head = static_cast<SyncEntry*>(t.WatchNote());
    if (head == &e) {
        t.SetWatchNote(e.nextOnTransform);
    } else {
        for (SyncEntry* p = head; p; p = p->nextOnTransform)
            if (p->nextOnTransform == &e) {
                p->nextOnTransform = e.nextOnTransform;
                break;
            }
    }
    e.nextOnTransform = nullptr;
}

void PhysicsWorldImpl::Mark(SyncEntry& e) {
    if (e.listed) return;
    e.listed = true;
    if (e.isBody)
        dirtyBodies.push_back(static_cast<BodyRecord*>(&e));
    else
        dirtyColliders.push_back(static_cast<ColliderRecord*>(&e));
}

void PhysicsWorldImpl::MarkNote(void* note) {
    for (auto* e = static_cast<SyncEntry*>(note); e; e = e->nextOnTransform)
        e->world->Mark(*e);
}

void PhysicsWorldImpl::Unresolve(Transform& t) {
    for (auto* e = static_cast<SyncEntry*>(t.WatchNote()); e; e = e->nextOnTransform)
        if (!e->isBody) {
            static_cast<ColliderRecord*>(e)->resolved = false;
            Mark(*e);
        }
    for (Transform* child : t.Children())
        Unresolve(*child);
}

void PhysicsWorldImpl::Attach(ColliderRecord& r, BodyRecord* b) {
    if (r.resolved && r.body == b) return;
    if (BodyRecord* old = r.body) {
        std::erase(old->members, &r);
        std::erase(old->solids, &r);
        std::erase(old->triggers, &r);
        old->dirty = true;
        Mark(*old);
    }
    RemoveObject(r);
    r.body = b;
    r.resolved = true;
    r.childIndex = -1;
    r.poseDirty = true;
    if (b) {
        b->members.push_back(&r);
        b->dirty = true;
        Mark(*b);
    }
}

void PhysicsWorldImpl::UpdateCollider(ColliderRecord& r) {
    const Transform& t = *r.transform;
    const uint64_t chain = ChainHash(t);
    const bool moved = chain != r.chain;
    if (moved || !r.resolved) Attach(r, FindBody(*r.sceneObject));
    r.chain = chain;
    // The scale can only have changed when the chain did.
    const Vector3* knownScale = moved ? nullptr : &r.appliedScale;
    const int layer = r.sceneObject->Layer();
    if (BodyRecord* b = r.body) {
        if (b->dirty) return; // rebuilt below with everything
        const bool forDynamic = !b->rigidbody->isKinematic;
        if (ShapeStale(r, forDynamic, knownScale)) {
            b->dirty = true;
            Mark(*b);
            return;
        }
        if (moved && r.sceneObject != b->object) {
            const btTransform local = Offset(-b->centerOfMass) * ObjectPose(*b->transform).inverse() *
                                      ObjectPose(t) * ShapeOffset(r);
            if (!SamePose(local, r.local)) {
                b->dirty = true;
                Mark(*b);
                return;
            }
        }
        if (layer != r.layer) {
            r.layer = layer;
            if (r.objectInWorld) {
                RemoveObject(r);
                AddObject(r);
            } else {
                SetQueryLayers(*b);
            }
        }
        return;
    }
    if (ShapeStale(r, false, knownScale)) {
        RemoveObject(r);
        r.built = false;
        r.poseDirty = true;
        return;
    }
    if (moved) r.poseDirty = true;
    if (layer != r.layer) {
        r.layer = layer;
        if (r.objectInWorld) {
            RemoveObject(r);
            r.poseDirty = true;
        }
    }
}

void PhysicsWorldImpl::UpdateStatic(ColliderRecord& r) {
    if (!r.built) {
        RemoveObject(r);
        BuildShape(r, false);
        r.poseDirty = true;
    }
    if (!r.shape || (!r.poseDirty && r.objectInWorld)) return;
    const bool adding = !r.objectInWorld;
    if (adding) {
        if (!r.object) {
            r.object = std::make_unique<btCollisionObject>();
            r.object->setUserIndex(ColliderObject);
            r.object->setUserPointer(&r);
        }
    }
    r.object->setWorldTransform(ObjectPose(*r.transform) * ShapeOffset(r));
    if (adding) {
        AddObject(r);
    } else {
        MarkPlaced(*r.object);
        world.updateSingleAabb(r.object.get());
    }
    r.poseDirty = false;
    // Awake for one step, so that its contacts with sleeping bodies are found again.
    if (r.object->getActivationState() == ISLAND_SLEEPING) {
        r.object->forceActivationState(ACTIVE_TAG);
        wokenStatics.push_back(&r);
    }
}

void PhysicsWorldImpl::UpdateBody(BodyRecord& b) {
    ApplySettings(b, false);
    if (b.dirty) {
        Rebuild(b);
    } else {
        const int layer = b.object->Layer();
        if (layer != b.layer) {
            b.layer = layer;
            world.removeRigidBody(b.body.get());
            AddBody(b);
        }
        if (ChainHash(*b.transform) != b.chain) Teleport(b);
    }
    if (b.movePosition || b.moveRotation) {
        btRigidBody& body = *b.body;
        btTransform objectPose = body.getWorldTransform() * Offset(-b.centerOfMass);
        if (b.movePosition) objectPose.setOrigin(b.moveTarget);
        if (b.moveRotation) objectPose.setRotation(b.moveTargetRotation);
        PlaceBody(b, objectPose * Offset(b.centerOfMass));
        b.movePosition = b.moveRotation = false;
        b.writeBack = true;
    }
}

void PhysicsWorldImpl::Refilter() {
    // Bullet asks the filter only when a pair first overlaps: re-adding every object asks again.
    for (auto& b : bodies)
        if (b->inWorld) {
            world.removeRigidBody(b->body.get());
            AddBody(*b);
        }
    for (auto& r : colliders)
        if (r->objectInWorld) {
            world.removeCollisionObject(r->object.get());
            world.addCollisionObject(r->object.get());
            SetQueryLayers(*r);
        }
}

void PhysicsWorldImpl::Sync() {
    PhysicsSettings& settings = GetPhysicsSettings();
    if (settings.layerRevision != appliedLayerRevision) {
        appliedLayerRevision = settings.layerRevision;
        Refilter();
    }
    CheckFields();
    SyncMarked();
}

void PhysicsWorldImpl::CheckFields() {
    if (everythingDirty) {
        everythingDirty = false;
        for (auto& r : colliders) {
            r->resolved = false;
            Mark(*r);
        }
    }
    for (auto& r : colliders) {
        if (r->listed) continue;
        const Collider& c = *r->collider;
        if (!r->built || c.isTrigger != r->trigger || !FieldsMatch(c, r->applied)) Mark(*r);
    }
    // Settings that need no rebuild apply here; the others mark the body.
    const float step = scene.GetClock().fixedDeltaTime;
    const btVector3 gravity = ToBullet(GetPhysicsSettings().gravity);
    for (auto& b : bodies) {
        if (b->listed) continue;
        const Rigidbody& rb = *b->rigidbody;
        const bool current = !b->dirty && b->settingsApplied && rb.isKinematic == b->kinematic &&
                             std::max(rb.mass, MinimumMass) == b->mass && rb.drag == b->drag &&
                             rb.angularDrag == b->angularDrag && step == b->dragStep &&
                             rb.constraints == b->constraints &&
                             (rb.useGravity && !b->kinematic ? gravity : btVector3(0, 0, 0)) == b->gravity;
        if (current) continue;
        ApplySettings(*b, false);
        if (b->dirty) Mark(*b);
    }
}

void PhysicsWorldImpl::SyncMarked() {
    // Records the sync visits may mark further bodies, never colliders.
    for (size_t i = 0; i < dirtyColliders.size(); ++i)
        UpdateCollider(*dirtyColliders[i]);
    structureDirty = false;
    for (size_t i = 0; i < dirtyBodies.size(); ++i)
        UpdateBody(*dirtyBodies[i]);
    for (ColliderRecord* r : dirtyColliders) {
        if (!r->body) UpdateStatic(*r);
        r->listed = false;
    }
    for (BodyRecord* b : dirtyBodies)
        b->listed = false;
    dirtyColliders.clear();
    dirtyBodies.clear();
    // Every transform reports again at its next change.
    Transform::NewWatchRound();
    CollectGarbage();
    OptimizeStatics();
}

void PhysicsWorldImpl::SyncForQuery() {
    PhysicsSettings& settings = GetPhysicsSettings();
    if (settings.layerRevision != appliedLayerRevision) {
        Sync();
        return;
    }
    if (everythingDirty || !dirtyColliders.empty() || !dirtyBodies.empty()) {
        if (everythingDirty) CheckFields();
        SyncMarked();
    }
}

void PhysicsWorldImpl::OptimizeStatics() {
    // Statics enter the dynamic tree and move to the static one two steps later, one insertion each.
    const int statics = broadphase.m_sets[1].m_leaves;
    if (statics < 16 || statics < optimizedStatics + optimizedStatics / 4 + 8) return;
    broadphase.m_sets[1].optimizeTopDown();
    optimizedStatics = statics;
}

void PhysicsWorldImpl::Prepare(BodyRecord& b) {
    if (structureDirty) {
        Sync();
        return;
    }
    ApplySettings(b, false);
    if (b.dirty) Rebuild(b);
}

void PhysicsWorldImpl::Place(BodyRecord& b) {
    Prepare(b);
    if (ChainHash(*b.transform) != b.chain) Teleport(b);
}

} // namespace Engine
