/*
 * Keeps a Bullet dynamics world matched to a scene's colliders and rigid bodies. Registration
 * gives a component a record, hung on its transform's watch list; transform changes mark the
 * record, and the sync turns marked records into shapes, static objects and compound bodies. A
 * step syncs, simulates, writes moving bodies back to their transforms, then handles contacts.
 * Records switched off are parked for reuse or sent to a graveyard, and neither is reused or freed
 * until CollectGarbage has rebuilt the bodies that may still point at their shapes. Stored chain
 * hashes let the sync tell a move made by code from a pose the step itself wrote.
 */
#include "Engine/Physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "Engine/Core/ClassWide.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/BulletHeap.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/PhysicsWorldImpl.h"
#include "Engine/Physics/SphereCollider.h"

namespace Engine {

namespace {

// Bullet reads a mass of zero as immovable, so a zero or negative mass on a dynamic body is raised
// to this.
constexpr float MinimumMass = 1e-4f;
// Floor for half extents and radii: a collider scaled to zero on an axis becomes a very thin shape
// instead of a degenerate one.
constexpr float MinimumExtent = 1e-4f;
// Bullet multiplies the friction of the two touching objects by default, so two objects with this
// value meet with 0.36.
constexpr btScalar Friction = 0.6f;
// Bullet's own sleeping thresholds (0.8 m/s) would put slowly sliding bodies to sleep.
constexpr btScalar SleepingLinear = 0.05f;
constexpr btScalar SleepingAngular = 0.05f;

// A pure translation. Multiplied on the right of a pose it moves along that pose's own axes, which
// is how centres and centres of mass are applied below.
btTransform Offset(const btVector3& v) {
    return btTransform(btQuaternion::getIdentity(), v);
}

// Bullet damps by (1 - d)^dt per step; drag removes drag × dt of the velocity per step.
btScalar DampingFor(float drag, float step) {
    // No drag means no damping, and the test on the step also guards the division by it below.
    if (drag <= 0 || step <= 0) return 0;
    // With drag 2 and a step of 0.02, keep is 0.96 and the result is 1 - 0.96^50, about 0.87;
    // Bullet then scales the velocity by 0.13^0.02, which is 0.96 again.
    const float keep = 1.0f - drag * step;
    // Drag 60 at a step of 0.02 would give -0.2, and a negative base with a fractional exponent
    // may yield NaN. Full damping stops the body instead.
    if (keep <= 0) return 1;
    return 1.0f - std::pow(keep, 1.0f / step);
}

// A factor of 0 cancels the solver's impulses and forces along a world axis, 1 lets them through.
// Velocity the body already has is not touched, so ApplySettings multiplies that separately.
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

// Weight of a solid when Rebuild averages the centre of mass. The ratio between the solids of one
// body is what counts there, so a rough value is enough.
btScalar Volume(const ShapeGeometry& g, const btCollisionShape& shape) {
    switch (g.kind) {
    case ColliderKind::Box:
        return 8 * g.halfExtents.x() * g.halfExtents.y() * g.halfExtents.z();
    case ColliderKind::Sphere:
        return btScalar(4.0 / 3.0 * SIMD_PI) * g.radius * g.radius * g.radius;
    case ColliderKind::Capsule:
        // Two half spheres plus the cylinder between them: radius 0.5 and half segment 0.5 give
        // 0.524 + 0.785 = 1.309.
        return btScalar(SIMD_PI) * g.radius * g.radius * (btScalar(4.0 / 3.0) * g.radius + 2 * g.halfSegment);
    // A mesh is weighed by its bounding box in shape space, not by its real volume.
    case ColliderKind::Mesh: {
        btVector3 lo, hi;
        shape.getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 e = hi - lo;
        return e.x() * e.y() * e.z();
    }
    }
    return 0;
}

// Positions may differ by up to 1e-5 units, since the length is compared squared. The absolute dot
// product is needed because q and -q are the same rotation; the limit allows roughly a twentieth
// of a degree.
bool SamePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
           std::fabs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}

// Bullet takes the algorithm of each new pair and the manifold of each touching one from fixed pools and
// falls back to the heap once they run dry: sized for a busy level's crowd, bullets and coins, where a
// crowd round the player forms a few thousand pairs at its peak.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 8192;
    info.m_defaultMaxPersistentManifoldPoolSize = 8192;
    return info;
}

// Whether a built collider's fields still match what its shape was built from: Shape() compared with the
// applied one, without the virtual call and the copy, as the step checks every collider.
bool FieldsMatch(const Collider& c, const ColliderShape& applied) {
    // The casts rely on the applied kind having come from this same collider's Shape(), so callers
    // must test that the record is built before asking.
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
    // Meshes take the full comparison through the virtual call, since their state is more than a
    // few plain fields.
    return c.Shape() == applied;
}

} // namespace

// Fingerprint of a transform and its ancestors, mixed from the transform up to the root. A new
// version anywhere on the path changes it, so one comparison with a stored value shows whether the
// world pose may have changed.
uint64_t ChainHash(const Transform& transform) {
    uint64_t h = 1469598103934665603ull;
    for (const Transform* t = &transform; t; t = t->Parent()) {
        h = (h ^ t->Version()) * 1099511628211ull;
        // The address goes in as well, so moving under another parent shows even when both parents
        // have the same version number.
        h = (h ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(t))) * 1099511628211ull;
    }
    return h;
}

// One settings object shared by the worlds. Gravity is compared by value at each full sync, but a
// change to the layer rules reaches existing pairs only if layerRevision changes too.
PhysicsSettings& GetPhysicsSettings() {
    static ClassWide<PhysicsSettings> settings;
    return *settings;
}

// ---------------------------------------------------------------------------------------------------------
// The system

PhysicsWorld::PhysicsWorld(Scene& scene)
    : SceneSystem(scene), _impl((BulletHeap::Install(), std::make_unique<PhysicsWorldImpl>(scene))) {}

namespace {
// Cleared by every new scene (a scene made at a freed one's address starts empty) and by the world itself.
struct CurrentWorldCache {
    Scene* scene = nullptr;
    PhysicsWorld* world = nullptr;
};
CurrentWorldCache& WorldCache() {
    static ClassWide<CurrentWorldCache> cache;
    return *cache;
}
} // namespace

PhysicsWorld::~PhysicsWorld() {
    // Another scene's world may have taken the cache since, and then the entry must stay.
    if (WorldCache().world == this) WorldCache() = CurrentWorldCache();
}

// Gives nullptr when no scene is current. The system lookup runs only when the current scene
// differs from the cached one or the cache was emptied; otherwise the cached pointer is returned.
PhysicsWorld* PhysicsWorld::Current() {
    Scene* scene = Scene::Current();
    CurrentWorldCache& cache = WorldCache();
    if (cache.scene != scene || !cache.world) {
        if (!scene) return nullptr;
        cache.scene = scene;
        cache.world = &scene->GetSystem<PhysicsWorld>();
    }
    return cache.world;
}

void PhysicsWorld::PhysicsStep(float fixedDelta) {
    _impl->Step(fixedDelta);
}
void PhysicsWorld::SyncTransforms() {
    _impl->Sync();
}
// Coarse notice that anything may have changed. The next sync makes every collider look for its
// body again and rebuilds the bodies found, while single shapes are rebuilt only where they are
// stale. structureDirty also forces Prepare into a full sync.
void PhysicsWorld::ShapeChanged() {
    _impl->structureDirty = true;
    _impl->everythingDirty = true;
}
// Parked records and those in the graveyard are not counted, as Unregister takes them out of this
// list; the same holds for colliders.
size_t PhysicsWorld::BodyCount() const {
    return _impl->bodies.size();
}
size_t PhysicsWorld::ColliderCount() const {
    return _impl->colliders.size();
}
// Counts pairs whose bounds overlap, which is more than the pairs that really touch.
size_t PhysicsWorld::BroadphasePairCount() const {
    return static_cast<size_t>(_impl->world.getPairCache()->getNumOverlappingPairs());
}
uint64_t PhysicsWorld::LibraryAllocations() {
    return BulletHeap::Requests();
}
uint64_t PhysicsWorld::LibrarySystemAllocations() {
    return BulletHeap::SystemAllocations();
}

// ---------------------------------------------------------------------------------------------------------
// Construction and registration

PhysicsWorldImpl::PhysicsWorldImpl(Scene& s)
    : scene(s), configuration(PoolSizes()), dispatcher(&configuration),
      world(&dispatcher, &broadphase, &solver, &configuration) {
    // Runs once per process, on the first world. One watcher serves several worlds because
    // MarkNote reads the world from each entry.
    static const bool watching = [] {
        Transform::SetWatcher(&PhysicsWorldImpl::MarkNote);
        return true;
    }();
    (void)watching;
    // Installed before the first object is added: pairs formed earlier would not have been put to
    // the filter.
    filter.impl = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Every body gets its own gravity (useGravity); static objects sleep and are updated when moved.
    world.setGravity(btVector3(0, 0, 0));
    // The step then refreshes the bounds of active objects only, so whatever moves a sleeping or
    // static object must call updateSingleAabb itself.
    world.setForceUpdateAllAabbs(false);
    // Starting from the current revision spares the first sync a pointless refilter.
    appliedLayerRevision = GetPhysicsSettings().layerRevision;
    raw.reserve(256);
    current.reserve(128);
    previous.reserve(128);
    scratch.reserve(64);
    writeOrder.reserve(64);
    wokenStatics.reserve(64);
    dirtyColliders.reserve(256);
    dirtyBodies.reserve(64);
}

// Components can outlive the world, so their pointers to it and to its records are cleared here,
// and Bullet objects leave the world while it still exists.
PhysicsWorldImpl::~PhysicsWorldImpl() {
    for (auto& r : colliders) {
        RemoveObject(*r);
        if (r->collider) {
            // The transform's watch list would otherwise keep a pointer to a freed record.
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
    // A switched off component still points at its parked record, which is about to be freed with
    // this world.
    for (auto& r : parkedColliders)
        r->keeper->_parked = nullptr;
    for (auto& b : parkedBodies)
        b->keeper->_parked = nullptr;
    for (auto& r : colliderGraveyard)
        RemoveObject(*r);
}

// Takes over the record of a switched off component, which keeps a plain pointer to it; keeper and
// slot let Unpark find both ends without a search. The record stays unsettled until CollectGarbage
// has run, as a compound or a stored contact pair may still refer to it.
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

// Removes the record by moving the last one into its place, which takes constant time but means
// the moved record's slot must be rewritten. Ownership passes to the caller.
template <class Record>
std::unique_ptr<Record> PhysicsWorldImpl::Unpark(std::vector<std::unique_ptr<Record>>& parked,
                                                 Record& record) {
    const size_t slot = record.slot;
    std::unique_ptr<Record> owned = std::move(parked[slot]);
    // When the record is itself the last, its slot has just been emptied, and writing through it
    // would follow a null pointer.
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

// Puts a Bullet object back to its newly built state at the same address. It must be out of the
// world first, since a Bullet object's destructor does not take it out. A body's shape pointer is
// read before destruction and handed to the new one.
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
    // The index tells which record type the user pointer refers to, so the two are set together;
    // the fresh construction has cleared both.
    object.setUserIndex(btRigidBody::upcast(&object) ? BodyObject : ColliderObject);
    object.setUserPointer(owner);
}

// Only sets up the record, reusing the parked one when possible. Finding the body, building the
// shape and entering the Bullet world are left to the next sync, which the mark asks for.
void PhysicsWorldImpl::Register(Collider& collider) {
    std::unique_ptr<ColliderRecord> record;
    if (ColliderRecord* kept = collider._parked) {
        // Switched off since the last collection (a pool handing out again the copy returned this frame):
        // settled now, as the next sync would, so that it can be reused.
        if (kept->world == this && kept->unsettled) CollectGarbage();
        // Still unsettled here means that CollectGarbage declined because contacts are being
        // dispatched. That record, or one parked in another world, is given up and a new one is
        // made.
        if (kept->world == this && !kept->unsettled) {
            record = Unpark(parkedColliders, *kept);
            // Its shape stays as built: the sync rebuilds it only if the fields or the scale differ now.
            record->body = nullptr;
            // An unresolved record makes UpdateCollider look for its body again, as the hierarchy
            // may have changed while it was off.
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
    // A reused record gets a fresh number too, so ids rise in order of registration.
    record->id = nextId++;
    record->slot = colliders.size();
    record->world = this;
    collider._record = record.get();
    Link(*record, *record->transform);
    Mark(*record);
    colliders.push_back(std::move(record));
    structureDirty = true;
}

// Detaches the record from the world, the transform, the body and the work lists, then parks it or
// sends it to the graveyard. Without a record it just clears the component's pointers.
void PhysicsWorldImpl::Unregister(Collider& collider, bool keep) {
    ColliderRecord* r = collider._record;
    collider._record = nullptr;
    collider._world = nullptr;
    if (!r) return;
    RemoveObject(*r);
    Unlink(*r, *r->transform);
    // A record left in the list would be visited by the next sync with its collider already null.
    if (r->listed) std::erase(dirtyColliders, r);
    r->listed = false;
    // The body's compound still holds this shape. Marking it dirty makes CollectGarbage rebuild it
    // before the shape is freed.
    if (BodyRecord* b = r->body) {
        std::erase(b->members, r);
        std::erase(b->solids, r);
        std::erase(b->triggers, r);
        b->dirty = true;
        Mark(*b);
    }
    std::erase(wokenStatics, r);
    // A null collider is also the sign by which CollectGarbage drops contact pairs of this record.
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

// A scene object can have one body: a second component is refused with a warning and gets no
// record. Otherwise a record is reused or made, and the colliders beneath it are told to look for
// their body again.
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
            // The node was extracted from the map when the body was switched off; putting it back
            // needs no new map node.
            BodyMap::node_type node = std::move(record->mapNode);
            *record = BodyRecord();
            record->compound = std::move(compound);
            record->body = std::move(body);
            record->members = std::move(members);
            record->solids = std::move(solids);
            record->triggers = std::move(triggers);
            record->mapNode = std::move(node);
            // Unregister left the compound as the body's shape, so the pointer Renew carries over
            // is still valid.
            Renew(*record->body, record.get());
        } else {
            kept->world->Discard(rigidbody);
        }
    }
    if (!record) {
        record = std::make_unique<BodyRecord>();
        record->compound =
            std::make_unique<btCompoundShape>(false); // no child tree: queries walk the children
        // Mass 1 and unit inertia merely start it off as a dynamic body; the first rebuild sets
        // the real values.
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, record->compound.get(), btVector3(1, 1, 1));
        info.m_friction = Friction;
        record->body = std::make_unique<btRigidBody>(info);
        record->body->setUserIndex(BodyObject);
        record->body->setUserPointer(record.get());
    }
    record->rigidbody = &rigidbody;
    record->transform = &rigidbody.GetTransform();
    record->object = object;
    record->slot = bodies.size();
    // Without this flag, adding the body to the world would overwrite its own gravity with the
    // world's zero. Renew clears flags, so it is set for reused bodies too.
    record->body->setFlags(record->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // The component holds the velocity while it has no body, so switching off and on keeps the
    // motion of a dynamic body.
    record->body->setLinearVelocity(ToBullet(rigidbody._velocity));
    record->body->setAngularVelocity(ToBullet(rigidbody._angularVelocity));
    rigidbody._record = record.get();
    record->world = this;
    record->isBody = true;
    if (!record->mapNode.empty()) {
        // The key stays as extracted and just the record is refreshed, which relies on the
        // component still sitting on the same scene object.
        record->mapNode.mapped() = record.get();
        bodyByObject.insert(std::move(record->mapNode));
    } else {
        bodyByObject[object] = record.get();
    }
    Link(*record, *record->transform);
    Mark(*record);
    // Colliders at or below this object may have been static or have belonged to a body higher up.
    Unresolve(*record->transform);
    bodies.push_back(std::move(record));
    structureDirty = true;
}

void PhysicsWorldImpl::Unregister(Rigidbody& rigidbody, bool keep) {
    BodyRecord* b = rigidbody._record;
    rigidbody._record = nullptr;
    rigidbody._world = nullptr;
    if (!b) return;
    // Read before the Bullet body is given up, so that Register can restore it.
    rigidbody._velocity = ToEngine(b->body->getLinearVelocity());
    rigidbody._angularVelocity = ToEngine(b->body->getAngularVelocity());
    if (b->inWorld) world.removeRigidBody(b->body.get());
    b->inWorld = false;
    Unlink(*b, *b->transform);
    if (b->listed) std::erase(dirtyBodies, b);
    b->listed = false;
    // The colliders stay registered. Unresolved and marked, they join a body further up at the
    // next sync or become static; their shapes remain built.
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
    // The body may have been carrying a single collider's shape directly instead of the compound.
    owned->body->setCollisionShape(owned->compound.get());
    Park(parkedBodies, std::move(owned), rigidbody);
}

void PhysicsWorldImpl::Discard(Rigidbody& rigidbody) {
    BodyRecord* b = rigidbody._parked;
    if (!b) return;
    bodyGraveyard.push_back(Unpark(parkedBodies, *b));
}

// The nearest body wins, starting with the object itself. No body up to the root means that the
// collider is static.
BodyRecord* PhysicsWorldImpl::FindBody(const SceneObject& object) const {
    for (const SceneObject* o = &object; o; o = o->ParentObject())
        if (auto it = bodyByObject.find(o); it != bodyByObject.end()) return it->second;
    return nullptr;
}

Rigidbody* PhysicsWorldImpl::FindRigidbody(const SceneObject& object) const {
    BodyRecord* b = FindBody(object);
    return b ? b->rigidbody : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Bullet objects of colliders

void PhysicsWorldImpl::AddObject(ColliderRecord& r) {
    // Serves static colliders and the triggers of bodies; solid colliders of a body live in its
    // compound and get no object of their own. Nothing happens without a shape, for instance with
    // an empty mesh.
    if (!r.shape || r.objectInWorld) return;
    if (!r.object) {
        r.object = std::make_unique<btCollisionObject>();
        r.object->setUserIndex(ColliderObject);
        r.object->setUserPointer(&r);
    }
    r.object->setCollisionShape(r.shape.get());
    int flags = r.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    // Overlaps are still detected, but the solver does not push anything apart.
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r.object->setCollisionFlags(flags);
    r.object->setFriction(Friction);
    world.addCollisionObject(r.object.get());
    r.objectInWorld = true;
    // Must follow the add, because the broadphase proxy it writes to is created there.
    SetQueryLayers(r);
    // Triggers of bodies move every step; static objects sleep until code moves them.
    r.object->forceActivationState(r.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

void PhysicsWorldImpl::SetQueryLayers(ColliderRecord& r) {
    btBroadphaseProxy* proxy = r.object->getBroadphaseHandle();
    // One bit per layer, so layer 3 gives 8. The layer has to lie between 0 and 31 for the shift
    // to be defined.
    proxy->m_collisionFilterGroup = static_cast<int>(1u << r.layer);
    // Every group meets every mask, as Bullet's own defaults did for the sweeps of continuous detection.
    proxy->m_collisionFilterMask = btBroadphaseProxy::AllFilter;
}

// A body answers for the layers of its solids together: solids on layers 0 and 3 give 1 | 8 = 9.
// Outside the world there is no proxy to write to, and AddBody calls this again later.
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

// Each add creates a new proxy with Bullet's default group and mask, so the layers have to be
// written again.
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

// Scale is left out, as Bullet poses are rigid; BuildShape works it into the shape's dimensions.
btTransform PhysicsWorldImpl::ObjectPose(const Transform& t) const {
    return btTransform(ToBullet(t.Rotation()), ToBullet(t.Position()));
}

// The centre is scaled by hand because the pose carries no scale: centre (0, 1, 0) at scale 2 lies
// two units up the object's own axis.
btTransform PhysicsWorldImpl::ShapeOffset(const ColliderRecord& r) const {
    return Offset(ToBullet(r.applied.center * r.appliedScale));
}

btTransform PhysicsWorldImpl::ShapePose(const ColliderRecord& r) const {
    if (r.objectInWorld) return r.object->getWorldTransform();
    // A solid's pose follows from its body, since local is measured from the body's centre of
    // mass. Before the first sync there is neither object nor body, and identity is returned.
    if (r.body) return r.body->body->getWorldTransform() * r.local;
    return btTransform::getIdentity();
}

// Compares the collider's current state with what the shape was built from. Callers that know the
// scale is unchanged pass it in and avoid computing it through the parents.
bool PhysicsWorldImpl::ShapeStale(const ColliderRecord& r, bool forDynamic, const Vector3* knownScale) const {
    const Collider& c = *r.collider;
    if (!r.built || c.isTrigger != r.trigger || !(c.Shape() == r.applied)) return true;
    // Only meshes care who uses them: a dynamic body needs a convex hull, while static and
    // kinematic ones use the triangles.
    if (r.applied.kind == ColliderKind::Mesh && r.builtForDynamic != forDynamic) return true;
    return (knownScale ? *knownScale : r.transform->LossyScale()) != r.appliedScale;
}

// Builds from the collider's fields and records what was used, for later staleness tests. The
// record counts as built even when no shape results, so an empty mesh is not retried until
// something changes.
bool PhysicsWorldImpl::BuildShape(ColliderRecord& r, bool forDynamic) {
    Collider& c = *r.collider;
    const ColliderShape s = c.Shape();
    const Vector3 scale = r.transform->LossyScale();
    const Vector3 a = glm::abs(scale);
    // Frees the old shape, so callers first take the object out of the world and the child out of
    // the compound.
    r.shape.reset();
    ShapeGeometry g;
    g.kind = s.kind;
    switch (s.kind) {
    case ColliderKind::Box: {
        // Negative sizes and mirrored scales are made positive. Size (2, 1, 0) at scale 1 gives
        // half extents (1, 0.5, 0.0001).
        const Vector3 he = glm::max(glm::abs(s.size) * a * 0.5f, Vector3(MinimumExtent));
        auto box = std::make_unique<btBoxShape>(ToBullet(he));
        // Bullet shrinks the box core by the margin. A fifth of the smallest half extent keeps a
        // core in thin boxes: 0.1 gives a margin of 0.02 instead of 0.04.
        box->setMargin(std::min(0.04f, 0.2f * std::min({he.x, he.y, he.z})));
        g.halfExtents = ToBullet(he);
        r.shape = std::move(box);
        break;
    }
    case ColliderKind::Sphere: {
        // A sphere cannot be stretched, so the largest axis counts: radius 0.5 at scale (1, 3, 2)
        // becomes 1.5.
        g.radius = std::max(std::fabs(s.radius) * std::max({a.x, a.y, a.z}), MinimumExtent);
        r.shape = std::make_unique<btSphereShape>(g.radius);
        break;
    }
    case ColliderKind::Capsule: {
        g.axis = std::clamp(s.direction, 0, 2);
        const float along = a[g.axis];
        // The larger of the two axes across the capsule sets the radius; for axis 1 these are 2
        // and 0.
        const float across = std::max(a[(g.axis + 1) % 3], a[(g.axis + 2) % 3]);
        g.radius = std::max(std::fabs(s.radius) * across, MinimumExtent);
        // The collider's height includes the caps, while Bullet's is the distance between cap
        // centres: height 2 with radius 0.5 gives a half segment of 0.5. A height below the
        // diameter ends as a sphere.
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
        // Bullet's triangle tree shapes are not meant for dynamic bodies, so these get the convex
        // hull, which fills in any hollows.
        if (forDynamic) {
            auto hull = std::make_unique<btConvexHullShape>();
            // Passing false postpones the bounds, which are then computed once after the last
            // point.
            for (const Vector3& v : mesh->Vertices())
                hull->addPoint(ToBullet(v * scale), false);
            hull->recalcLocalAabb();
            hull->setMargin(0.01f);
            g.hull = hull.get();
            r.shape = std::move(hull);
            break;
        }
        // The triangle tree is costly to build and independent of scale, so it can be kept.
        // r.applied still describes the previous build here, as it is overwritten only at the end.
        if (!r.meshShape || r.applied.meshVersion != s.meshVersion || !r.built) {
            // Released from user to used: the tree refers to the array, and the array to the
            // vectors.
            r.meshShape.reset();
            r.meshArray.reset();
            r.meshVertices.clear();
            for (const Vector3& v : mesh->Vertices())
                r.meshVertices.insert(r.meshVertices.end(), {v.x, v.y, v.z});
            r.meshIndices = mesh->Triangles();
            // Bullet keeps pointers into the two vectors instead of copying them, so they live in
            // the record and must not be resized while this array exists.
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

// ---------------------------------------------------------------------------------------------------------
// Sync: transforms and fields changed by code since the last step

void PhysicsWorldImpl::Link(SyncEntry& e, Transform& t) {
    // Pushes the entry on the front of a list threaded through the records themselves, because a
    // body and several colliders can share one transform. The note is an untyped pointer and has
    // to be a SyncEntry pointer, not one to the derived record.
    e.nextOnTransform = static_cast<SyncEntry*>(t.WatchNote());
    t.SetWatchNote(&e);
}

// An entry that is not on the list leaves it unchanged.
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
    // The flag keeps a record from being queued twice, and it tells Unregister whether there is
    // anything to erase.
    if (e.listed) return;
    e.listed = true;
    // Decides the cast, so isBody has to be set before a body's first mark.
    if (e.isBody)
        dirtyBodies.push_back(static_cast<BodyRecord*>(&e));
    else
        dirtyColliders.push_back(static_cast<ColliderRecord*>(&e));
}

// Called by Transform when a watched one changes. It walks the records on that transform; a null
// note does nothing.
void PhysicsWorldImpl::MarkNote(void* note) {
    for (auto* e = static_cast<SyncEntry*>(note); e; e = e->nextOnTransform)
        e->world->Mark(*e);
}

// Covers the whole subtree, including parts below a nested body. Colliders there find the same
// body again, at the price of one rebuild.
void PhysicsWorldImpl::Unresolve(Transform& t) {
    for (auto* e = static_cast<SyncEntry*>(t.WatchNote()); e; e = e->nextOnTransform)
        if (!e->isBody) {
            static_cast<ColliderRecord*>(e)->resolved = false;
            Mark(*e);
        }
    for (Transform* child : t.Children())
        Unresolve(*child);
}

// Moves a collider to another body, or to none when b is null. Both bodies become dirty, the old
// one to drop the shape and the new one to take it in.
void PhysicsWorldImpl::Attach(ColliderRecord& r, BodyRecord* b) {
    if (r.resolved && r.body == b) return;
    if (BodyRecord* old = r.body) {
        std::erase(old->members, &r);
        std::erase(old->solids, &r);
        std::erase(old->triggers, &r);
        old->dirty = true;
        Mark(*old);
    }
    // An own object is flagged kinematic under a body and static without one, so it has to be
    // added anew after the change.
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

// Decides what a marked collider needs but builds nothing. The work waits for UpdateBody and
// UpdateStatic, when the marked colliders have found their bodies and a body with several changes
// is rebuilt once.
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
        // When a whole hierarchy moves, the chain changes but the pose relative to the body does
        // not, and no rebuild is needed. The product mirrors the one in Rebuild and must stay
        // equal to it. A collider on the body's own object cannot shift against it.
        if (moved && r.sceneObject != b->object) {
            const btTransform local = Offset(-b->centerOfMass) * ObjectPose(*b->transform).inverse() *
                                      ObjectPose(t) * ShapeOffset(r);
            if (!SamePose(local, r.local)) {
                b->dirty = true;
                Mark(*b);
                return;
            }
        }
        // A trigger has its own object and is added again so that the filter judges its pairs
        // anew. A solid has none, and its layer goes into the body's group bits.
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
        // Tells UpdateStatic to build the shape later in the same sync.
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

// Builds, places and adds a collider that has no body. It returns early when there is no shape or
// when the object already stands where it should.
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
    // Set before the object is added, since the broadphase takes its first bounds from this pose.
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
        // A second move before the next step finds the object already active, so it is not listed
        // twice.
        wokenStatics.push_back(&r);
    }
}

// Copies the component's settings to Bullet, by default just those that differ from the last
// applied values. A switch between kinematic and dynamic changes shapes and flags, so it marks the
// body for Rebuild, which calls back with force.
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
        // Bullet stores gravity as a force, mass times acceleration, so a new mass needs it set
        // again.
        gravityStale = true;
    }
    const float step = scene.GetClock().fixedDeltaTime;
    // The step length matters too, because DampingFor converts drag for one particular step.
    if (force || rb.drag != b.drag || rb.angularDrag != b.angularDrag || step != b.dragStep) {
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        b.dragStep = step;
        body.setDamping(DampingFor(rb.drag, step), DampingFor(rb.angularDrag, step));
    }
    const btVector3 gravity =
        rb.useGravity && !b.kinematic ? ToBullet(GetPhysicsSettings().gravity) : btVector3(0, 0, 0);
    if (gravityStale || gravity != b.gravity) {
        // A sleeping body would otherwise go on resting after gravity had changed.
        if (gravity != b.gravity && !b.kinematic) body.activate(true);
        b.gravity = gravity;
        body.setGravity(gravity);
    }
    if (force || rb.constraints != b.constraints) {
        b.constraints = rb.constraints;
        body.setLinearFactor(LinearFactor(rb.constraints));
        body.setAngularFactor(AngularFactor(rb.constraints));
        // The factors affect later changes only. With X frozen, a velocity of (3, 0, 1) becomes
        // (0, 0, 1) here instead of drifting on.
        body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
        body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
    }
    b.settingsApplied = true;
}

// Uses b.mass, b.solids and the body's current shape, so Rebuild has these in place before it
// calls ApplySettings.
void PhysicsWorldImpl::MassProperties(BodyRecord& b) {
    btRigidBody& body = *b.body;
    // Read before setMassProps, which raises the static flag for mass 0; writing these earlier
    // flags back leaves the body kinematic and not static.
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
        // Bullet takes zero inertia as an axis that cannot turn, so a tiny share of the mass is
        // the least allowed.
        for (int i = 0; i < 3; ++i)
            inertia[i] = std::max(inertia[i], 1e-6f * b.mass);
        body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(b.mass, inertia);
    }
    body.updateInertiaTensor();
}

// Makes the Bullet body anew from its members: shapes, centre of mass, mass, continuous detection
// and pose. The body and its triggers leave the world first and return at the end, so the
// broadphase does not see a half built state.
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

    // Emptied before shapes are rebuilt, because BuildShape frees shapes the compound would still
    // point at.
    while (b.compound->getNumChildShapes() > 0)
        b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    b.solids.clear();
    b.triggers.clear();
    for (ColliderRecord* r : b.members) {
        RemoveObject(*r);
        r->layer = r->sceneObject->Layer();
        if (ShapeStale(*r, !b.kinematic)) BuildShape(*r, !b.kinematic);
        // A member without a shape stays a member but takes no part as solid or trigger.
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
    // Volumes 1 and 3 at x = 0 and x = 4 give 12 / 4 = 3, and the solids then sit at -3 and 1.
    // Without solids the object's origin serves.
    b.centerOfMass = volume > 0 ? weighted / volume : btVector3(0, 0, 0);
    const btTransform shift = Offset(-b.centerOfMass);
    for (size_t i = 0; i < b.solids.size(); ++i) {
        ColliderRecord* r = b.solids[i];
        r->local = shift * r->local;
        // Matches the child's index in the compound, which was emptied above and is filled in this
        // order.
        r->childIndex = static_cast<int>(i);
        b.compound->addChildShape(r->local, r->shape.get());
    }
    // Triggers do not weigh in the centre of mass, yet their poses are measured from it like those
    // of the solids.
    for (ColliderRecord* r : b.triggers)
        r->local = shift * toObject * ObjectPose(*r->transform) * ShapeOffset(*r);
    b.compound->recalculateLocalAabb();
    // Bullet's continuous detection works on convex body shapes only: a body of one convex shape sitting at
    // its centre of mass (the usual case) carries that shape itself.
    const bool single =
        b.solids.size() == 1 && b.solids[0]->shape->isConvex() &&
        std::fabs(b.solids[0]->local.getRotation().dot(btQuaternion::getIdentity())) > 1.0f - 1e-7f;
    // Testing the rotation was enough: a single solid's centre is the centre of mass, so its local
    // origin is zero.
    body.setCollisionShape(single ? b.solids[0]->shape.get()
                                  : static_cast<btCollisionShape*>(b.compound.get()));
    b.layer = b.object->Layer();

    // Forced, because inertia depends on the shapes even when the component's settings are
    // unchanged.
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
        // For a thinnest side of 1, a move of more than 0.5 in one step is swept with a sphere of
        // radius 0.4, which fits inside the body.
        body.setCcdMotionThreshold(extent * 0.5f);
        body.setCcdSweptSphereRadius(extent * 0.4f);
    } else {
        body.setCcdMotionThreshold(0);
        body.setCcdSweptSphereRadius(0);
    }

    const btTransform pose = objectPose * Offset(b.centerOfMass);
    // On a first build a dynamic body keeps the velocity that Register took from the component.
    if (!firstBuild && wasKinematic != b.kinematic) {
        // A body switching between kinematic and dynamic starts at rest.
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
    if (b.kinematic) {
        body.setWorldTransform(pose);
        // Bullet derives a kinematic body's velocity from the difference between these two poses;
        // setting both makes the rebuild count as no movement.
        body.setInterpolationWorldTransform(pose);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.setCenterOfMassTransform(pose);
    }
    // Added last, as Bullet reads the bounds and the static or moving role at this point.
    AddBody(b);
    if (b.kinematic) {
        // A kinematic body that fell asleep would no longer carry its moves to the bodies resting
        // on it.
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
    }
    PlaceTriggers(b);
    // Recorded for the body and its members, so the next sync does not take the pose just applied
    // for a new move.
    b.chain = ChainHash(t);
    for (ColliderRecord* r : b.members)
        r->chain = ChainHash(*r->transform);
    b.dirty = false;
}

// Triggers are separate objects, not compound children, so each has to be carried along whenever
// the body is placed. Those not yet in the world are added at their pose.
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

// Brings the body to a transform that code has moved. Storing the chain afterwards keeps the next
// sync from repeating it.
void PhysicsWorldImpl::Teleport(BodyRecord& b) {
    PlaceBody(b, ObjectPose(*b.transform) * Offset(b.centerOfMass));
    b.chain = ChainHash(*b.transform);
}

// Expects the pose of the centre of mass, not of the scene object.
void PhysicsWorldImpl::PlaceBody(BodyRecord& b, const btTransform& pose) {
    btRigidBody& body = *b.body;
    if (b.kinematic) {
        // Bullet derives the kinematic body's velocity from the move at the next step.
        body.setWorldTransform(pose);
    } else {
        // Also resets the interpolation pose, so the jump adds no velocity; the velocity the body
        // had is kept.
        body.setCenterOfMassTransform(pose);
        body.activate(true);
    }
    MarkPlaced(body);
    // Queries before the next step rely on these bounds.
    world.updateSingleAabb(&body);
    PlaceTriggers(b);
}

void PhysicsWorldImpl::UpdateBody(BodyRecord& b) {
    ApplySettings(b, false);
    if (b.dirty) {
        Rebuild(b);
    } else {
        const int layer = b.object->Layer();
        if (layer != b.layer) {
            b.layer = layer;
            // Added again so that the filter decides about the body's pairs under its new layer.
            world.removeRigidBody(b.body.get());
            AddBody(b);
        }
        if (ChainHash(*b.transform) != b.chain) Teleport(b);
    }
    // Applied after a teleport, so a requested move wins over a transform change. The part not
    // requested keeps the body's current value: a position alone leaves the rotation.
    if (b.movePosition || b.moveRotation) {
        btRigidBody& body = *b.body;
        btTransform objectPose = body.getWorldTransform() * Offset(-b.centerOfMass);
        if (b.movePosition) objectPose.setOrigin(b.moveTarget);
        if (b.moveRotation) objectPose.setRotation(b.moveTargetRotation);
        PlaceBody(b, objectPose * Offset(b.centerOfMass));
        b.movePosition = b.moveRotation = false;
        // A kinematic body is written to its transform only on request, so the move has to ask for
        // it.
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

// The full sync: layer rules, then fields compared by value, then the marked records.
void PhysicsWorldImpl::Sync() {
    PhysicsSettings& settings = GetPhysicsSettings();
    if (settings.layerRevision != appliedLayerRevision) {
        appliedLayerRevision = settings.layerRevision;
        Refilter();
    }
    CheckFields();
    SyncMarked();
}

// Transforms report their changes, but plain fields such as a radius or mass do not, so they are
// compared here against the applied values on each full sync.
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
        // Repeats the comparisons of ApplySettings. A setting added there must be added here too,
        // or its change goes unnoticed until something else marks the body.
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

// Three passes in a fixed order: colliders find their bodies, bodies are rebuilt or moved, and
// colliders left without a body are placed as statics. Clearing listed at the end keeps marks made
// meanwhile from queueing a record again.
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

// A cheaper sync for queries: unless everything is dirty or the layer rules changed, it skips
// comparing fields. A field changed on an unmarked collider therefore shows in queries only after
// the next full sync.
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
    // Rebuilding the tree is worth its cost only after real growth: first at 16 statics, then at
    // 16 + 4 + 8 = 28, and so on.
    if (statics < 16 || statics < optimizedStatics + optimizedStatics / 4 + 8) return;
    broadphase.m_sets[1].optimizeTopDown();
    optimizedStatics = statics;
}

// Brings one body up to date before it is used directly. If components came or went, its members
// may be wrong, so everything is synced instead.
void PhysicsWorldImpl::Prepare(BodyRecord& b) {
    if (structureDirty) {
        Sync();
        return;
    }
    ApplySettings(b, false);
    if (b.dirty) Rebuild(b);
}

// As Prepare, and it also takes over a transform change that no sync has picked up yet.
void PhysicsWorldImpl::Place(BodyRecord& b) {
    Prepare(b);
    if (ChainHash(*b.transform) != b.chain) Teleport(b);
}

// ---------------------------------------------------------------------------------------------------------
// Stepping

void PhysicsWorldImpl::WriteBack() {
    writeOrder.clear();
    for (auto& b : bodies) {
        if (!b->inWorld) continue;
        // A body that fell asleep during this step has still moved in it, so being active before
        // the step counts as well.
        const bool moving = !b->kinematic && (b->activeBeforeStep || b->body->isActive());
        if (!moving && !b->writeBack) continue;
        b->depth = 0;
        for (const Transform* p = b->transform->Parent(); p; p = p->Parent())
            ++b->depth;
        writeOrder.push_back(b.get());
    }
    // Parents first: writing a child's world pose before its parent moves would move it again.
    std::sort(writeOrder.begin(), writeOrder.end(),
              [](const BodyRecord* x, const BodyRecord* y) { return x->depth < y->depth; });
    for (BodyRecord* b : writeOrder) {
        // Bullet's pose is that of the centre of mass, so the offset is taken back to reach the
        // object's origin.
        const btTransform pose = b->body->getWorldTransform() * Offset(-b->centerOfMass);
        b->transform->SetPositionAndRotation(ToEngine(pose.getOrigin()), ToEngine(pose.getRotation()));
        b->writeBack = false;
        // The step found contacts before it integrated: bring the bounds to the new pose for the queries.
        world.updateSingleAabb(b->body.get());
        PlaceTriggers(*b);
    }
    // A second loop, because writing one body can change the chain of another below it. With the
    // final hashes stored, the next sync does not mistake these writes for teleports.
    for (BodyRecord* b : writeOrder) {
        b->chain = ChainHash(*b->transform);
        for (ColliderRecord* r : b->members)
            r->chain = ChainHash(*r->transform);
    }
}

// The order matters: pending changes go in before the simulation, poses are written back before
// contacts are dispatched, and garbage is collected once dispatching is over.
void PhysicsWorldImpl::Step(float fixedDelta) {
    Sync();
    ClearStaleContacts();
    for (auto& b : bodies) {
        // Noted before the solver changes it; a body outside the world counts as at rest.
        b->preStepVelocity = b->inWorld ? b->body->getLinearVelocity() : btVector3(0, 0, 0);
        b->activeBeforeStep = b->inWorld && b->body->isActive();
    }
    // With zero substeps Bullet makes one step of exactly this length, without accumulating time
    // or interpolating.
    world.stepSimulation(fixedDelta, 0, fixedDelta);
    // Statics woken by a move go back to sleep after their one step.
    for (ColliderRecord* r : wokenStatics)
        if (r->objectInWorld) r->object->forceActivationState(ISLAND_SLEEPING);
    wokenStatics.clear();
    WriteBack();
    ExtractContacts();
    DispatchContacts();
    CollectGarbage();
    OptimizeStatics();
}

void PhysicsWorldImpl::CollectGarbage() {
    // Waits while contacts are being dispatched, since the pairs in use refer to these records.
    if (dispatching || (colliderGraveyard.empty() && bodyGraveyard.empty() && !anyUnsettled)) return;
    // A compound may still hold the shape of a collider switched off since: rebuild before freeing it.
    for (size_t i = 0; i < bodies.size(); ++i)
        if (bodies[i]->dirty) Rebuild(*bodies[i]);
    // Pairs of colliders switched off end without an exit.
    std::erase_if(previous, [](const ContactPair& p) { return !p.a->collider || !p.b->collider; });
    // By now the dirty compounds have been rebuilt and the pairs naming these records erased, so
    // freeing them leaves no pointer behind in either.
    colliderGraveyard.clear();
    bodyGraveyard.clear();
    if (!anyUnsettled) return;
    anyUnsettled = false;
    // The same clean-up covers parked records, which from here on may be reused by Register.
    for (auto& r : parkedColliders)
        r->unsettled = false;
    for (auto& b : parkedBodies)
        b->unsettled = false;
}

} // namespace Engine
