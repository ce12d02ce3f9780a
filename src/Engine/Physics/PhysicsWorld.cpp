// The physics world as the scene sees it, and the pieces all of its sources share. The world's work is
// spread by concern: PhysicsRegistration (components joining and leaving), PhysicsColliderObjects and
// PhysicsBodyObjects (their Bullet side), PhysicsSync (catching up with the scene), PhysicsStepping (one
// step), PhysicsContacts (the call-ins of touching pairs) and PhysicsQueries (overlaps and rays).
#include "Engine/Physics/PhysicsWorld.h"

#include "Engine/Core/ClassWide.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/BulletHeap.h"
#include "Engine/Physics/PhysicsWorldImpl.h"

namespace Engine {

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

} // namespace Engine
