#include "Engine/Physics/Physics.h"

#include <fmt/format.h>

#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/PhysicsWorldImpl.h"

namespace Engine {

namespace {

PhysicsWorld* CurrentWorld() {
    return PhysicsWorld::Current();
}

// A layer serves both as an index into ignoredLayers and as a shift count on 32-bit masks, where a
// shift outside 0 to 31 is undefined.
bool ValidLayer(int layer) {
    return layer >= 0 && layer < 32;
}

} // namespace

Vector3 Physics::Gravity() {
    return GetPhysicsSettings().gravity;
}
void Physics::SetGravity(const Vector3& gravity) {
    GetPhysicsSettings().gravity = gravity;
}
bool Physics::QueriesHitTriggers() {
    return GetPhysicsSettings().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool hit) {
    GetPhysicsSettings().queriesHitTriggers = hit;
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) {
        Log::Error(fmt::format("Layer collision between {} and {} cannot be set: layers are 0 to 31", layer1,
                               layer2));
        return;
    }
    PhysicsSettings& s = GetPhysicsSettings();
    // Both directions are written because PairAllowed looks only at the entry of its first
    // object's layer. Ignoring 3 and 5 sets bit 5 in entry 3 and bit 3 in entry 5; for a layer
    // paired with itself the second write repeats the first.
    auto set = [&](int a, int b) {
        uint32_t& bits = s.ignoredLayers[static_cast<size_t>(a)];
        bits = ignore ? (bits | (1u << b)) : (bits & ~(1u << b));
    };
    set(layer1, layer2);
    set(layer2, layer1);
    // Goes up on every accepted call, even one that leaves the bits as they were.
    ++s.layerRevision;
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) return false;
    return (GetPhysicsSettings().ignoredLayers[static_cast<size_t>(layer1)] >> layer2) & 1u;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, LayerMask mask) {
    std::vector<Collider*> found;
    // Given a vector, the world appends to it without a limit and leaves the empty span alone.
    if (PhysicsWorld* world = CurrentWorld())
        world->OverlapSphere(center, radius, mask, QueriesHitTriggers(), {}, &found);
    return found;
}

void Physics::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results,
                            LayerMask mask) {
    results.clear();
    if (PhysicsWorld* world = CurrentWorld())
        world->OverlapSphere(center, radius, mask, QueriesHitTriggers(), {}, &results);
}

int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results,
                                   LayerMask mask) {
    PhysicsWorld* world = CurrentWorld();
    if (!world) return 0;
    // The null vector makes the world fill the span and stop counting when it is full.
    return world->OverlapSphere(center, radius, mask, QueriesHitTriggers(), results, nullptr);
}

int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Ref<Collider>> results,
                                   LayerMask mask) {
    // Raw results first, in a buffer that only grows: the same call every frame allocates nothing.
    static std::vector<Collider*> buffer;
    if (buffer.size() < results.size()) buffer.resize(results.size());
    // The span is cut to the caller's size: with a buffer grown to 64 earlier and room for 16 now,
    // count stays within 16.
    const int count =
        OverlapSphereNonAlloc(center, radius, std::span<Collider*>(buffer.data(), results.size()), mask);
    for (int i = 0; i < count; ++i)
        results[static_cast<size_t>(i)] = Ref<Collider>(buffer[static_cast<size_t>(i)]);
    return count;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask mask) {
    PhysicsWorld* world = CurrentWorld();
    return world && world->Raycast(origin, direction, maxDistance, mask, QueriesHitTriggers(), &hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask) {
    PhysicsWorld* world = CurrentWorld();
    return world && world->Raycast(origin, direction, maxDistance, mask, QueriesHitTriggers(), nullptr);
}

int Physics::RaycastFan(const Vector3& origin, std::span<const Vector3> directions,
                        std::span<RaycastHit> hits, float maxDistance, LayerMask mask) {
    PhysicsWorld* world = CurrentWorld();
    if (!world) {
        // Old hits in the caller's buffer must not pass for results of this call.
        for (RaycastHit& hit : hits)
            hit = RaycastHit();
        return 0;
    }
    return world->RaycastFan(origin, directions, maxDistance, mask, QueriesHitTriggers(), hits);
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* world = CurrentWorld()) world->SyncTransforms();
}

} // namespace Engine
