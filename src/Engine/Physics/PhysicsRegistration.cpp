// How colliders and rigid bodies join and leave the physics world: the Bullet world's construction, a record
// for each registered component, and the parking of a switched-off component's record (with its Bullet
// objects) so that switching it on again builds nothing anew.
#include <fmt/format.h>

#include "Engine/Core/Log.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/PhysicsWorldImpl.h"

namespace Engine {

namespace {

// Bullet takes the algorithm of each new pair and the manifold of each touching one from fixed pools and
// falls back to the heap once they run dry: sized for a busy level's crowd, bullets and coins, where a
// crowd round the player forms a few thousand pairs at its peak.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 8192;
    info.m_defaultMaxPersistentManifoldPoolSize = 8192;
    return info;
}

} // namespace

PhysicsWorldImpl::PhysicsWorldImpl(Scene& s)
    : scene(s), configuration(PoolSizes()), dispatcher(&configuration),
      world(&dispatcher, &broadphase, &solver, &configuration) {
    static const bool watching = [] {
        Transform::SetWatcher(&PhysicsWorldImpl::MarkNote);
        return true;
    }();
    (void)watching;
    filter.impl = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Every body gets its own gravity (useGravity); static objects sleep and are updated when moved.
    world.setGravity(btVector3(0, 0, 0));
    world.setForceUpdateAllAabbs(false);
    appliedLayerRevision = GetPhysicsSettings().layerRevision;
    raw.reserve(256);
    current.reserve(128);
    previous.reserve(128);
    scratch.reserve(64);
    writeOrder.reserve(64);
    wokenStatics.reserve(64);
    dirtyColliders.reserve(256);
    dirtyBodies.reserve(64);
    // Room for a busy level's colliders and bodies, switched on and off, so that one switched on in play
    // (a ragdoll's part) grows no list.
    colliders.reserve(2048);
    bodies.reserve(512);
    parkedColliders.reserve(2048);
    parkedBodies.reserve(512);
    bodyByObject.reserve(512);
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
    for (auto& r : colliders) {
        RemoveObject(*r);
        if (r->collider) {
            Unlink(*r, *r->transform);
            r->collider->_world = nullptr;
            r->collider->_record = nullptr;
        }
    }
    for (auto& b : bodies) {
        if (b->inWorld) world.removeRigidBody(b->body.get());
        b->inWorld = false;
        if (b->rigidbody) {
            Unlink(*b, *b->transform);
            b->rigidbody->_world = nullptr;
            b->rigidbody->_record = nullptr;
        }
    }
    for (auto& r : parkedColliders)
        r->keeper->_parked = nullptr;
    for (auto& b : parkedBodies)
        b->keeper->_parked = nullptr;
    for (auto& r : colliderGraveyard)
        RemoveObject(*r);
}

template <class Record, class Keeper>
void PhysicsWorldImpl::Park(std::vector<std::unique_ptr<Record>>& parked, std::unique_ptr<Record> owned,
                            Keeper& keeper) {
    owned->parked = true;
    owned->unsettled = true;
    anyUnsettled = true;
    owned->keeper = &keeper;
    owned->slot = parked.size();
    keeper._parked = owned.get();
    parked.push_back(std::move(owned));
}

template <class Record>
std::unique_ptr<Record> PhysicsWorldImpl::Unpark(std::vector<std::unique_ptr<Record>>& parked,
                                                 Record& record) {
    const size_t slot = record.slot;
    std::unique_ptr<Record> owned = std::move(parked[slot]);
    if (slot != parked.size() - 1) {
        parked[slot] = std::move(parked.back());
        parked[slot]->slot = slot;
    }
    parked.pop_back();
    owned->parked = false;
    owned->keeper->_parked = nullptr;
    owned->keeper = nullptr;
    return owned;
}

void PhysicsWorldImpl::Renew(btCollisionObject& object, void* owner) {
    // Out of the world and referred to by nothing: made afresh in place, which allocates nothing.
    if (auto* body = btRigidBody::upcast(&object)) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, body->getCollisionShape(),
                                                      btVector3(1, 1, 1));
        info.m_friction = Friction;
        body->~btRigidBody();
        new (body) btRigidBody(info);
    } else {
        object.~btCollisionObject();
        new (&object) btCollisionObject();
    }
    object.setUserIndex(btRigidBody::upcast(&object) ? BodyObject : ColliderObject);
    object.setUserPointer(owner);
}

void PhysicsWorldImpl::Register(Collider& collider) {
    std::unique_ptr<ColliderRecord> record;
    if (ColliderRecord* kept = collider._parked) {
        // Switched off since the last collection (a pool handing out again the copy returned this frame):
        // settled now, as the next sync would, so that it can be reused.
        if (kept->world == this && kept->unsettled) CollectGarbage();
        if (kept->world == this && !kept->unsettled) {
            record = Unpark(parkedColliders, *kept);
            // Its shape stays as built: the sync rebuilds it only if the fields or the scale differ now.
            record->body = nullptr;
            record->resolved = false;
            record->chain = 0;
            record->poseDirty = true;
            record->childIndex = -1;
            record->local = btTransform::getIdentity();
            if (record->object) Renew(*record->object, record.get());
        } else {
            kept->world->Discard(collider);
        }
    }
    if (!record) record = std::make_unique<ColliderRecord>();
    record->collider = &collider;
    record->transform = &collider.GetTransform();
    record->sceneObject = &collider.GetSceneObject();
    record->id = nextId++;
    record->slot = colliders.size();
    record->world = this;
    collider._record = record.get();
    Link(*record, *record->transform);
    Mark(*record);
    colliders.push_back(std::move(record));
    structureDirty = true;
}

void PhysicsWorldImpl::Unregister(Collider& collider, bool keep) {
    ColliderRecord* r = collider._record;
    collider._record = nullptr;
    collider._world = nullptr;
    if (!r) return;
    RemoveObject(*r);
    Unlink(*r, *r->transform);
    if (r->listed) std::erase(dirtyColliders, r);
    r->listed = false;
    if (BodyRecord* b = r->body) {
        std::erase(b->members, r);
        std::erase(b->solids, r);
        std::erase(b->triggers, r);
        b->dirty = true;
        Mark(*b);
    }
    std::erase(wokenStatics, r);
    r->collider = nullptr;
    r->body = nullptr;
    const size_t slot = r->slot;
    std::unique_ptr<ColliderRecord> owned = std::move(colliders[slot]);
    if (slot != colliders.size() - 1) {
        colliders[slot] = std::move(colliders.back());
        colliders[slot]->slot = slot;
    }
    colliders.pop_back();
    if (!keep) {
        colliderGraveyard.push_back(std::move(owned));
        return;
    }
    Park(parkedColliders, std::move(owned), collider);
}

void PhysicsWorldImpl::Discard(Collider& collider) {
    ColliderRecord* r = collider._parked;
    if (!r) return;
    // Through the graveyard: a compound may still hold its shape.
    colliderGraveyard.push_back(Unpark(parkedColliders, *r));
}

void PhysicsWorldImpl::Register(Rigidbody& rigidbody) {
    SceneObject* object = &rigidbody.GetSceneObject();
    if (bodyByObject.count(object)) {
        Log::Warning(
            fmt::format("The scene object \"{}\" already has a rigid body; the second one is ignored",
                        object->Name()),
            &rigidbody);
        return;
    }
    std::unique_ptr<BodyRecord> record;
    if (BodyRecord* kept = rigidbody._parked) {
        if (kept->world == this && kept->unsettled) CollectGarbage(); // as for colliders above
        if (kept->world == this && !kept->unsettled) {
            record = Unpark(parkedBodies, *kept);
            // Everything but the Bullet objects, the member lists' storage and the map entry as new.
            std::unique_ptr<btCompoundShape> compound = std::move(record->compound);
            std::unique_ptr<btRigidBody> body = std::move(record->body);
            std::vector<ColliderRecord*> members = std::move(record->members);
            std::vector<ColliderRecord*> solids = std::move(record->solids);
            std::vector<ColliderRecord*> triggers = std::move(record->triggers);
            BodyMap::node_type node = std::move(record->mapNode);
            *record = BodyRecord();
            record->compound = std::move(compound);
            record->body = std::move(body);
            record->members = std::move(members);
            record->solids = std::move(solids);
            record->triggers = std::move(triggers);
            record->mapNode = std::move(node);
            Renew(*record->body, record.get());
        } else {
            kept->world->Discard(rigidbody);
        }
    }
    if (!record) {
        record = std::make_unique<BodyRecord>();
        record->compound =
            std::make_unique<btCompoundShape>(false); // no child tree: queries walk the children
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, record->compound.get(), btVector3(1, 1, 1));
        info.m_friction = Friction;
        record->body = std::make_unique<btRigidBody>(info);
        record->body->setUserIndex(BodyObject);
        record->body->setUserPointer(record.get());
        // Room for a body's usual colliders, so that its first attach in play (a pooled bullet's first
        // shot, a ragdoll's part) grows no list.
        record->members.reserve(4);
        record->solids.reserve(4);
        record->triggers.reserve(2);
    }
    record->rigidbody = &rigidbody;
    record->transform = &rigidbody.GetTransform();
    record->object = object;
    record->slot = bodies.size();
    record->body->setFlags(record->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    record->body->setLinearVelocity(ToBullet(rigidbody._velocity));
    record->body->setAngularVelocity(ToBullet(rigidbody._angularVelocity));
    rigidbody._record = record.get();
    record->world = this;
    record->isBody = true;
    if (!record->mapNode.empty()) {
        record->mapNode.mapped() = record.get();
        bodyByObject.insert(std::move(record->mapNode));
    } else {
        bodyByObject[object] = record.get();
    }
    Link(*record, *record->transform);
    Mark(*record);
    Unresolve(*record->transform);
    bodies.push_back(std::move(record));
    structureDirty = true;
}

void PhysicsWorldImpl::Unregister(Rigidbody& rigidbody, bool keep) {
    BodyRecord* b = rigidbody._record;
    rigidbody._record = nullptr;
    rigidbody._world = nullptr;
    if (!b) return;
    rigidbody._velocity = ToEngine(b->body->getLinearVelocity());
    rigidbody._angularVelocity = ToEngine(b->body->getAngularVelocity());
    if (b->inWorld) world.removeRigidBody(b->body.get());
    b->inWorld = false;
    Unlink(*b, *b->transform);
    if (b->listed) std::erase(dirtyBodies, b);
    b->listed = false;
    for (ColliderRecord* r : b->members) {
        RemoveObject(*r);
        r->body = nullptr;
        r->resolved = false;
        r->childIndex = -1;
        r->poseDirty = true;
        Mark(*r);
    }
    b->members.clear();
    b->solids.clear();
    b->triggers.clear();
    if (keep)
        b->mapNode = bodyByObject.extract(b->object);
    else
        bodyByObject.erase(b->object);
    b->rigidbody = nullptr;
    const size_t slot = b->slot;
    std::unique_ptr<BodyRecord> owned = std::move(bodies[slot]);
    if (slot != bodies.size() - 1) {
        bodies[slot] = std::move(bodies.back());
        bodies[slot]->slot = slot;
    }
    bodies.pop_back();
    structureDirty = true;
    if (!keep) {
        bodyGraveyard.push_back(std::move(owned));
        return;
    }
    // The compound and the body give up the colliders' shapes now, as those may be freed before the body
    // is switched on again.
    while (owned->compound->getNumChildShapes() > 0)
        owned->compound->removeChildShapeByIndex(owned->compound->getNumChildShapes() - 1);
    owned->body->setCollisionShape(owned->compound.get());
    Park(parkedBodies, std::move(owned), rigidbody);
}

void PhysicsWorldImpl::Discard(Rigidbody& rigidbody) {
    BodyRecord* b = rigidbody._parked;
    if (!b) return;
    bodyGraveyard.push_back(Unpark(parkedBodies, *b));
}

BodyRecord* PhysicsWorldImpl::FindBody(const SceneObject& object) const {
    for (const SceneObject* o = &object; o; o = o->ParentObject())
        if (auto it = bodyByObject.find(o); it != bodyByObject.end()) return it->second;
    return nullptr;
}

Rigidbody* PhysicsWorldImpl::FindRigidbody(const SceneObject& object) const {
    BodyRecord* b = FindBody(object);
    return b ? b->rigidbody : nullptr;
}

} // namespace Engine
