// The Bullet side of a scene's physics world. Private to the module's sources: nothing outside
// Engine/Physics includes this header.
//
// Ownership: the world owns one ColliderRecord per registered collider and one BodyRecord per registered
// rigid body; components point at their record. Each collider gets a fresh id when it registers, so a
// collider switched off and on again is a new partner in every contact pair. A component switched off
// keeps its record, Bullet objects and shapes out of the world while it lives, so that switching it on
// again (a pooled bullet, say) builds nothing anew; the record is reused only once no contact list and no
// compound shape refers to it any more. Records of destroyed components wait in a graveyard until then.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletDynamicsCommon.h>

#include "Engine/Core/Layers.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Collision.h"
#include "Engine/Physics/Rigidbody.h"

namespace Engine {

class Scene;
class SceneObject;
class Transform;
struct BodyRecord;

inline btVector3 ToBullet(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vector3 ToEngine(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBullet(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion ToEngine(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

// Shared by the world's sources: the lightest mass a body is given, the friction of every Bullet object,
// and a pure translation.
constexpr float MinimumMass = 1e-4f;
constexpr btScalar Friction = 0.6f;
inline btTransform Offset(const btVector3& v) {
    return btTransform(btQuaternion::getIdentity(), v);
}

// A hash of a transform's own version and those of all its ancestors, with their identities: it changes
// whenever the world pose or scale may have changed, including re-parenting anywhere up the chain.
uint64_t ChainHash(const Transform& transform);

// The scaled, world-unit form of a collider's shape that the queries test against.
struct ShapeGeometry {
    ColliderKind kind = ColliderKind::Box;
    btVector3 halfExtents{0.5f, 0.5f, 0.5f}; // box
    btScalar radius = 0.5f;                  // sphere, capsule
    btScalar halfSegment = 0;                // capsule: half the distance between the cap centres
    int axis = 1;                            // capsule
    btVector3 meshScale{1, 1, 1};            // mesh triangles: local vertex × scale
    const btBvhTriangleMeshShape* mesh = nullptr;
    const btConvexHullShape* hull = nullptr;
};

// A record the sync revisits only once marked: by a change of its transform or an ancestor (through the
// transform's watch note, which heads a list of the records built from that transform), by its component
// coming or going, or by a field check of the physics step.
struct SyncEntry {
    PhysicsWorldImpl* world = nullptr;
    SyncEntry* nextOnTransform = nullptr;
    bool isBody = false;
    bool listed = false; // in the world's dirty list
    // Kept for a switched-off component; `slot` then indexes the world's parked list.
    bool parked = false;
    // Parked since the last garbage collection: contact lists or a compound may still point at it.
    bool unsettled = false;
};

using BodyMap = std::unordered_map<const SceneObject*, BodyRecord*>;

struct ColliderRecord : SyncEntry {
    Collider* collider = nullptr;   // null once unregistered
    Collider* keeper = nullptr;     // while parked: the switched-off component
    Transform* transform = nullptr; // the collider's, kept to spare the syncs a lookup per collider
    SceneObject* sceneObject = nullptr;
    uint32_t id = 0;
    size_t slot = 0;            // index in PhysicsWorldImpl::colliders
    BodyRecord* body = nullptr; // attached body, null for a static collider
    bool resolved = false;      // `body` was looked up since the collider registered

    // The state the Bullet shape was built from.
    bool built = false;
    bool builtForDynamic = false;
    ColliderShape applied;
    Vector3 appliedScale{1.0f};
    bool trigger = false;
    int layer = 0;
    uint64_t chain = 0;

    // Mesh storage first: the shapes below point into it and are destroyed before it.
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::unique_ptr<btBvhTriangleMeshShape> meshShape;
    std::unique_ptr<btCollisionShape> shape; // null when the collider has nothing to collide with
    ShapeGeometry geometry;

    // Own collision object: static colliders and triggers of bodies. Solid colliders of a body are
    // children of its compound instead.
    std::unique_ptr<btCollisionObject> object;
    bool objectInWorld = false;
    bool poseDirty = true;
    btTransform local = btTransform::getIdentity(); // attached: the shape's pose in the body's frame
    int childIndex = -1;
};

struct BodyRecord : SyncEntry {
    Rigidbody* rigidbody = nullptr; // null once unregistered
    Rigidbody* keeper = nullptr;    // while parked: the switched-off component
    BodyMap::node_type mapNode;     // while parked: its entry of bodyByObject, kept to re-insert
    Transform* transform = nullptr;
    SceneObject* object = nullptr;
    size_t slot = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRecord*> members; // every attached collider
    std::vector<ColliderRecord*> solids;  // index = child index in the compound
    std::vector<ColliderRecord*> triggers;
    bool inWorld = false;
    bool dirty = true; // compound and mass must be rebuilt

    // The centre of mass in the object's frame; the Bullet body sits there.
    btVector3 centerOfMass{0, 0, 0};
    uint64_t chain = 0;
    int layer = 0;

    // Settings as applied to Bullet.
    bool kinematic = false;
    float mass = -1;
    float drag = -1, angularDrag = -1, dragStep = -1;
    bool useGravity = true;
    btVector3 gravity{0, 0, 0};
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    bool settingsApplied = false;

    bool movePosition = false, moveRotation = false;
    btVector3 moveTarget{0, 0, 0};
    btQuaternion moveTargetRotation = btQuaternion::getIdentity();
    bool writeBack = false; // copy the pose to the transform after the step even when kinematic
    btVector3 preStepVelocity{0, 0, 0};
    bool activeBeforeStep = false;
    int depth = 0; // number of ancestors, for the order of writing poses back
};

// Contacts of one step between two colliders, `a` the one with the smaller id.
struct ContactPair {
    uint64_t key = 0;
    ColliderRecord* a = nullptr;
    ColliderRecord* b = nullptr;
    bool trigger = false;
    uint32_t firstPoint = 0;
    uint32_t pointCount = 0;
};

// One manifold point, oriented from b to a.
struct RawContact {
    uint64_t key = 0;
    ColliderRecord* a = nullptr;
    ColliderRecord* b = nullptr;
    bool trigger = false;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0}; // from b toward a
    btScalar separation = 0;
};

// A collider a fan of rays may hit: the broad phase's bounds of its Bullet object, for each ray's test.
struct RayCandidate {
    const ColliderRecord* record = nullptr;
    const btCollisionObject* object = nullptr;
    btVector3 mins{0, 0, 0}, maxs{0, 0, 0};
};

// Class-wide physics settings (reset by every new scene).
struct PhysicsSettings {
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;
    std::array<uint32_t, 32> ignoredLayers{}; // bit b of entry a: layers a and b do not collide
    uint64_t layerRevision = 0;
};
PhysicsSettings& GetPhysicsSettings();

struct PhysicsWorldImpl {
    enum ObjectKind { BodyObject = 1, ColliderObject = 2 };

    explicit PhysicsWorldImpl(Scene& scene);
    ~PhysicsWorldImpl();

    // Registration, from the components' OnEnable/OnDisable and destructors. A switched-off component's
    // record is parked (`keep`) and reused by its next Register; Discard frees a parked record.
    void Register(Collider& collider);
    void Unregister(Collider& collider, bool keep);
    void Discard(Collider& collider);
    void Register(Rigidbody& rigidbody);
    void Unregister(Rigidbody& rigidbody, bool keep);
    void Discard(Rigidbody& rigidbody);

    // Brings Bullet up to date with the scene: checks every collider's and body's fields, then syncs the
    // marked records.
    void Sync();
    // Puts a record on the dirty list for the next sync.
    void Mark(SyncEntry& entry);
    // The transform watcher: marks the records a note lists.
    static void MarkNote(void* note);
    // The body with its settings applied, syncing first when colliders or bodies came or went.
    void Prepare(BodyRecord& body);
    // Prepare, then moves the body to its transform if code moved that.
    void Place(BodyRecord& body);
    void Step(float fixedDelta);

    // Queries.
    // The objects whose bounds meet the sphere's and whose proxies hold a layer of the mask; the mask is
    // tested on the proxy, before the object itself is touched.
    template <class Visit>
    void OverlapCandidates(const btVector3& center, btScalar radius, LayerMask mask, Visit&& visit);
    bool Overlaps(const ColliderRecord& record, const btVector3& center, btScalar radius) const;
    bool Accepts(const ColliderRecord& record, LayerMask mask, bool hitTriggers) const;
    btTransform ShapePose(const ColliderRecord& record) const;
    Rigidbody* FindRigidbody(const SceneObject& object) const;
    BodyRecord* FindBody(const SceneObject& object) const;

    // Contacts.
    bool PairAllowed(const btCollisionObject& a, const btCollisionObject& b) const;
    void ClearStaleContacts();
    // Notes that code placed the object since the last step (Bullet's user index 2 carries the mark).
    void MarkPlaced(btCollisionObject& object);
    void ExtractContacts();
    void DispatchContacts();
    void CollectGarbage();

    Scene& scene;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    struct Filter : btOverlapFilterCallback {
        const PhysicsWorldImpl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
    } filter;

    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::vector<std::unique_ptr<ColliderRecord>> colliderGraveyard;
    std::vector<std::unique_ptr<BodyRecord>> bodyGraveyard;
    std::vector<std::unique_ptr<ColliderRecord>> parkedColliders;
    std::vector<std::unique_ptr<BodyRecord>> parkedBodies;
    bool anyUnsettled = false; // a record was parked since the last garbage collection
    BodyMap bodyByObject;
    uint32_t nextId = 1;
    bool structureDirty = false;  // a collider or body came or went since the last sync
    bool everythingDirty = false; // a shape changed through a call: every collider is checked again
    // Records marked since the last sync, the only ones a sync visits besides the field checks.
    std::vector<ColliderRecord*> dirtyColliders;
    std::vector<BodyRecord*> dirtyBodies;
    // The sync a query needs: only the marked records. Collider and body fields changed by code in the
    // meantime apply at the next physics step or SyncTransforms.
    void SyncForQuery();
    void SyncMarked();
    // The static tree's leaf count when it was last rebuilt top-down.
    int optimizedStatics = 0;
    // Rebuilds the broad phase's static tree top-down once it has grown since the last rebuild: the tree
    // Bullet grows by insertion as a level's statics settle degenerates, and every ray walks it.
    void OptimizeStatics();
    bool dispatching = false;
    bool anyPlaced = false;
    uint64_t appliedLayerRevision = 0;

    std::vector<RawContact> raw;
    std::vector<ContactPair> current, previous;
    std::vector<ContactPoint> scratch;
    std::vector<BodyRecord*> writeOrder;
    std::vector<ColliderRecord*> wokenStatics;
    btAlignedObjectArray<const btDbvtNode*> stack;
    btAlignedObjectArray<const btDbvtNode*> fanStack;
    std::vector<RayCandidate> fanCandidates;

private:
    void Link(SyncEntry& entry, Transform& transform);
    void Unlink(SyncEntry& entry, Transform& transform);
    // Marks the colliders at and below `transform` to look up their body again.
    void Unresolve(Transform& transform);
    // Marks the records whose collider or body fields differ from what Bullet was given.
    void CheckFields();
    void Attach(ColliderRecord& record, BodyRecord* body);
    void UpdateCollider(ColliderRecord& record);
    void UpdateBody(BodyRecord& body);
    void UpdateStatic(ColliderRecord& record);
    // Whether the collider's fields, trigger flag or scale differ from what its shape was built from.
    bool ShapeStale(const ColliderRecord& record, bool forDynamic, const Vector3* knownScale = nullptr) const;
    bool BuildShape(ColliderRecord& record, bool forDynamic);
    void Rebuild(BodyRecord& body);
    void ApplySettings(BodyRecord& body, bool force);
    void MassProperties(BodyRecord& body);
    void Teleport(BodyRecord& body);
    // Puts the body at `pose` (of its centre of mass) and brings its bounds and triggers along.
    void PlaceBody(BodyRecord& body, const btTransform& pose);
    void PlaceTriggers(BodyRecord& body);
    void WriteBack();
    void RemoveObject(ColliderRecord& record);
    // Keeps a switched-off component's record, and its Bullet objects, for its next switch on.
    template <class Record, class Keeper>
    void Park(std::vector<std::unique_ptr<Record>>& parked, std::unique_ptr<Record> owned, Keeper& keeper);
    // Takes a parked record out of the parked list (and its ownership with it).
    template <class Record>
    std::unique_ptr<Record> Unpark(std::vector<std::unique_ptr<Record>>& parked, Record& record);
    // Returns a reused Bullet object to the state of a freshly made one, as it is out of the world.
    static void Renew(btCollisionObject& object, void* owner);
    void AddObject(ColliderRecord& record);
    // Bullet's filter group of a proxy carries the query layers of what it holds, so that queries drop
    // masked-out objects at the leaf without reaching the collider. Pairs use our own filter, not these.
    void SetQueryLayers(ColliderRecord& record);
    void SetQueryLayers(BodyRecord& body);
    void AddBody(BodyRecord& body);
    void Refilter();
    btTransform ObjectPose(const Transform& transform) const;
    btTransform ShapeOffset(const ColliderRecord& record) const;
    ColliderRecord* Resolve(const btCollisionObject* object, int childIndex) const;
    enum class Phase { Begin, Stay, End };
    void Deliver(const ContactPair& pair, Phase phase);
    void DeliverTrigger(ColliderRecord& self, ColliderRecord& other, Phase phase);
    void DeliverCollision(ColliderRecord& self, ColliderRecord& other, const ContactPair& pair, bool selfIsA,
                          Phase phase);
};

template <class Visit>
void PhysicsWorldImpl::OverlapCandidates(const btVector3& center, btScalar radius, LayerMask mask,
                                         Visit&& visit) {
    struct Policy : btDbvt::ICollide {
        Visit* visit;
        uint32_t mask;
        void Process(const btDbvtNode* leaf) override {
            auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
            if ((static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask) == 0) return;
            (*visit)(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
    } policy;
    policy.visit = &visit;
    policy.mask = mask.bits;
    const btDbvtVolume volume = btDbvtVolume::FromCR(center, radius);
    for (btDbvt& set : broadphase.m_sets)
        set.collideTVNoStackAlloc(set.m_root, volume, stack, policy);
}

} // namespace Engine
