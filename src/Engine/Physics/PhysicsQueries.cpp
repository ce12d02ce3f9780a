// The query half of the physics world: sphere overlaps and ray casts, broad phase from Bullet's bounding
// volume trees (with persistent stacks, so a warm query allocates nothing), narrow phase from ShapeQueries.
#include <algorithm>
#include <cmath>

#include "Engine/Core/Transform.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/ShapeQueries.h"

namespace Engine {

namespace {
// Bullet needs a finite ray; farther than this nothing in a level is.
constexpr float LongestRay = 1e5f;

// Whether the proxy holds anything on a layer of the mask (its filter group carries the layers).
bool InMask(const btBroadphaseProxy& proxy, LayerMask mask) {
    return (static_cast<uint32_t>(proxy.m_collisionFilterGroup) & mask.bits) != 0;
}

// The collider records a Bullet object stands for: a body's solid colliders, or the one collider it is.
template <class F> void ForEachRecord(const btCollisionObject& object, F&& f) {
    if (object.getUserIndex() == PhysicsWorldImpl::BodyObject) {
        for (const ColliderRecord* record : static_cast<const BodyRecord*>(object.getUserPointer())->solids)
            f(*record);
    } else {
        f(*static_cast<const ColliderRecord*>(object.getUserPointer()));
    }
}

// One ray against candidates in turn, keeping the nearest hit; the first of equally near ones wins.
struct Ray {
    btVector3 from, unit, inverse;
    unsigned int signs[3];
    btScalar reach = 0;
    btScalar best = 0;
    const ColliderRecord* found = nullptr;
    btVector3 normal{0, 0, 0};

    Ray(const btVector3& origin, const btVector3& direction, btScalar length)
        : from(origin), unit(direction), reach(length), best(length) {
        for (int i = 0; i < 3; ++i)
            inverse[i] = unit[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1.0f / unit[i];
        for (int i = 0; i < 3; ++i)
            signs[i] = inverse[i] < 0;
    }
    // The broad phase's own test of a leaf's bounds, so a fan visits what a lone ray would.
    bool Crosses(const btVector3& mins, const btVector3& maxs) const {
        const btVector3 bounds[2] = {mins, maxs};
        btScalar tmin = 1.f;
        return btRayAabb2(from, inverse, signs, bounds, tmin, 0.f, reach);
    }
    void Test(const PhysicsWorldImpl& world, const ColliderRecord& record, const btCollisionObject& object) {
        btScalar distance = 0;
        btVector3 n;
        if (!RaycastShape(record.geometry, world.ShapePose(record), object, *record.shape, from, unit, best,
                          distance, n))
            return;
        if (found && distance >= best) return;
        best = distance;
        found = &record;
        normal = n;
    }
    void Report(RaycastHit& hit) const {
        const ColliderRecord& record = *found;
        hit.distance = best;
        hit.point = ToEngine(from + unit * best);
        hit.normal = ToEngine(normal);
        hit.collider = Ref<Collider>(record.collider);
        hit.transform = Ref<Transform>(&record.collider->GetTransform());
        hit.rigidbody = record.body ? Ref<Rigidbody>(record.body->rigidbody) : Ref<Rigidbody>();
    }
};

// A hit exactly at the end of the ray counts, whatever the rounding of the tests.
btScalar Reach(float maxDistance) {
    return std::min(maxDistance, LongestRay) * (1.0f + 1e-6f) + 1e-5f;
}

} // namespace

bool PhysicsWorldImpl::Accepts(const ColliderRecord& r, LayerMask mask, bool hitTriggers) const {
    // The layer as of the last sync: a query syncs first whenever a layer changed.
    return r.collider && r.shape && (hitTriggers || !r.trigger) && mask.Contains(r.layer);
}

bool PhysicsWorldImpl::Overlaps(const ColliderRecord& r, const btVector3& center, btScalar radius) const {
    return SphereOverlapsShape(r.geometry, ShapePose(r), center, radius);
}

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, LayerMask mask, bool hitTriggers,
                                std::span<Collider*> results, std::vector<Collider*>* all) {
    PhysicsWorldImpl& w = *_impl;
    w.SyncForQuery();
    const btVector3 c = ToBullet(center);
    const btScalar r = std::max(radius, 0.0f);
    int count = 0;
    auto test = [&](const ColliderRecord& record) {
        if (!w.Accepts(record, mask, hitTriggers) || !w.Overlaps(record, c, r)) return;
        if (all) {
            all->push_back(record.collider);
            ++count;
        } else if (static_cast<size_t>(count) < results.size()) {
            results[static_cast<size_t>(count++)] = record.collider;
        }
    };
    w.OverlapCandidates(c, r, mask, [&](const btCollisionObject& object) { ForEachRecord(object, test); });
    return count;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask,
                           bool hitTriggers, RaycastHit* hit) {
    PhysicsWorldImpl& w = *_impl;
    const float length = Math::Length(direction);
    if (!(length > 1e-12f) || !(maxDistance > 0)) return false;
    w.SyncForQuery();
    const btScalar reach = Reach(maxDistance);

    struct Policy : btDbvt::ICollide {
        const PhysicsWorldImpl* world = nullptr;
        LayerMask mask;
        bool hitTriggers = true;
        Ray* ray = nullptr;

        void Process(const btDbvtNode* leaf) override {
            const auto& proxy = *static_cast<btBroadphaseProxy*>(leaf->data);
            if (!InMask(proxy, mask)) return;
            const auto& object = *static_cast<const btCollisionObject*>(proxy.m_clientObject);
            ForEachRecord(object, [&](const ColliderRecord& record) {
                if (world->Accepts(record, mask, hitTriggers)) ray->Test(*world, record, object);
            });
        }
    } policy;
    Ray ray(ToBullet(origin), ToBullet(direction / length), reach);
    policy.world = &w;
    policy.mask = mask;
    policy.hitTriggers = hitTriggers;
    policy.ray = &ray;

    const btVector3 to = ray.from + ray.unit * reach;
    const btVector3 zero(0, 0, 0);
    for (btDbvt& set : w.broadphase.m_sets)
        set.rayTestInternal(set.m_root, ray.from, to, ray.inverse, ray.signs, reach, zero, zero, w.stack,
                            policy);

    if (!ray.found) return false;
    if (hit) ray.Report(*hit);
    return true;
}

int PhysicsWorld::RaycastFan(const Vector3& origin, std::span<const Vector3> directions, float maxDistance,
                             LayerMask mask, bool hitTriggers, std::span<RaycastHit> hits) {
    PhysicsWorldImpl& w = *_impl;
    const size_t count = std::min(directions.size(), hits.size());
    for (size_t i = 0; i < count; ++i)
        hits[i] = RaycastHit();
    if (!(maxDistance > 0)) return 0;
    const btScalar reach = Reach(maxDistance);
    const btVector3 from = ToBullet(origin);

    // The bounds of every ray, a little wider than the rounding of the leaves' ray tests.
    btVector3 lo = from, hi = from;
    bool any = false;
    for (size_t i = 0; i < count; ++i) {
        const float length = Math::Length(directions[i]);
        if (!(length > 1e-12f)) continue;
        any = true;
        const btVector3 end = from + ToBullet(directions[i] / length) * reach;
        lo.setMin(end);
        hi.setMax(end);
    }
    if (!any) return 0;
    w.SyncForQuery();
    const btScalar pad = reach * 1e-4f + 1e-4f;
    const btDbvtVolume bounds =
        btDbvtVolume::FromMM(lo - btVector3(pad, pad, pad), hi + btVector3(pad, pad, pad));

    // One pass over both trees, in the order a lone ray walks them, so equally near hits resolve alike.
    w.fanCandidates.clear();
    for (btDbvt& set : w.broadphase.m_sets) {
        if (!set.m_root) continue;
        btAlignedObjectArray<const btDbvtNode*>& stack = w.fanStack;
        stack.resize(0);
        stack.push_back(set.m_root);
        do {
            const btDbvtNode* node = stack[stack.size() - 1];
            stack.pop_back();
            if (!Intersect(node->volume, bounds)) continue;
            if (node->isinternal()) {
                stack.push_back(node->childs[0]);
                stack.push_back(node->childs[1]);
                continue;
            }
            const auto& proxy = *static_cast<btBroadphaseProxy*>(node->data);
            if (!InMask(proxy, mask)) continue;
            const auto& object = *static_cast<const btCollisionObject*>(proxy.m_clientObject);
            auto add = [&](const ColliderRecord& record) {
                if (w.Accepts(record, mask, hitTriggers))
                    w.fanCandidates.push_back({&record, &object, node->volume.Mins(), node->volume.Maxs()});
            };
            ForEachRecord(object, add);
        } while (stack.size() > 0);
    }

    int found = 0;
    for (size_t i = 0; i < count; ++i) {
        const float length = Math::Length(directions[i]);
        if (!(length > 1e-12f)) continue;
        Ray ray(from, ToBullet(directions[i] / length), reach);
        for (const RayCandidate& c : w.fanCandidates)
            if (ray.Crosses(c.mins, c.maxs)) ray.Test(w, *c.record, *c.object);
        if (!ray.found) continue;
        ray.Report(hits[i]);
        ++found;
    }
    return found;
}

} // namespace Engine
