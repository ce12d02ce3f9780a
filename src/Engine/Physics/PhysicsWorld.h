// The physics of one scene: a Bullet world made on first use through Scene::GetSystem<PhysicsWorld>(). It
// steps once per fixed step, after every OnPhysicsStep, writes the poses of moving bodies back to their
// transforms and then makes the contact call-ins.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Engine/Core/Layers.h"
#include "Engine/Core/Scene.h"
#include "Engine/Physics/RaycastHit.h"

namespace Engine {

class Collider;
struct PhysicsWorldImpl;

// The call-ins of touching pairs go to every active and enabled component of the collider's object and,
// when the collider belongs to a rigid body on another object (a parent), of that body's object too. A pair
// is a trigger pair when either collider is a trigger, and makes the overlap call-ins (OnOverlapBegin,
// OnOverlapStay, OnOverlapEnd); a pair of two solid colliders makes the contact call-ins (OnContactBegin,
// OnContactStay, OnContactEnd). Trigger pairs need a rigid body on at least one side, solid pairs a
// dynamic one. Begin comes in the step a pair starts touching, Stay in every later step it still does, End
// in the step after it stopped. The pairs of a step are those the step found as it began, so a contact made
// by the step's own motion is reported one step later.
class PhysicsWorld : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    // The current scene's world (made on first use), null without a scene. Held between calls, so that the
    // many queries of a step skip the scene's look-up of its systems by type.
    static PhysicsWorld* Current();

    void PhysicsStep(float fixedDelta) override;

    // Moves bodies and static colliders to transforms changed by code and rebuilds changed shapes.
    void SyncTransforms();
    // A collider's shape changed through a call (not a field): the next query or step picks it up.
    void ShapeChanged();

    // See Physics. `all` receives every hit when given; `results` as many as fit. Returns the count
    // written to `results` (or found, with `all`).
    int OverlapSphere(const Vector3& center, float radius, LayerMask mask, bool hitTriggers,
                      std::span<Collider*> results, std::vector<Collider*>* all);
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask,
                 bool hitTriggers, RaycastHit* hit);
    // One ray per direction from `origin`, each with the hit Raycast would give it alone, from one pass over
    // the broad phase for the whole fan. hits[i] is ray i's hit, or empty (no collider) for a miss; rays
    // beyond the size of `hits` are not cast. Returns how many rays hit.
    int RaycastFan(const Vector3& origin, std::span<const Vector3> directions, float maxDistance,
                   LayerMask mask, bool hitTriggers, std::span<RaycastHit> hits);

    // Bodies and colliders taking part, for tests and benchmarks.
    size_t BodyCount() const;
    size_t ColliderCount() const;
    // The pairs in Bullet's broad-phase pair cache: pairs whose contacts the step will look at.
    size_t BroadphasePairCount() const;
    // Blocks Bullet has asked for so far, for tests of what a change builds (Bullet does not allocate
    // through operator new).
    static uint64_t LibraryAllocations();
    // The blocks of those that came from the system heap rather than from blocks Bullet freed before
    // (BulletHeap), for benchmarks that check that a warm scene allocates nothing.
    static uint64_t LibrarySystemAllocations();

    // The Bullet side, for the module's own sources (its definition is private to them).
    PhysicsWorldImpl& Impl() { return *_impl; }

private:
    std::unique_ptr<PhysicsWorldImpl> _impl;
};

} // namespace Engine
