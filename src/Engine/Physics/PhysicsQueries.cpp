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
} // namespace

bool PhysicsWorldImpl::Accepts(const ColliderRecord& r, LayerMask mask, bool hitTriggers) const {
    return r.collider && r.shape && (hitTriggers || !r.trigger) &&
           mask.Contains(r.collider->GetSceneObject().Layer());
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
    w.OverlapCandidates(c, r, [&](const btCollisionObject& object) {
        if (object.getUserIndex() == PhysicsWorldImpl::BodyObject) {
            for (const ColliderRecord* record :
                 static_cast<const BodyRecord*>(object.getUserPointer())->solids)
                test(*record);
        } else {
            test(*static_cast<const ColliderRecord*>(object.getUserPointer()));
        }
    });
    return count;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask,
                           bool hitTriggers, RaycastHit* hit) {
    PhysicsWorldImpl& w = *_impl;
    const float length = Math::Length(direction);
    if (!(length > 1e-12f) || !(maxDistance > 0)) return false;
    w.SyncForQuery();
    // A hit exactly at the end of the ray counts, whatever the rounding of the tests.
    const btScalar reach = std::min(maxDistance, LongestRay) * (1.0f + 1e-6f) + 1e-5f;
    const btVector3 from = ToBullet(origin);
    const btVector3 unit = ToBullet(direction / length);
    const btVector3 to = from + unit * reach;

    struct Policy : btDbvt::ICollide {
        PhysicsWorldImpl* world = nullptr;
        LayerMask mask;
        bool hitTriggers = true;
        btVector3 from, unit;
        btScalar best = 0;
        const ColliderRecord* found = nullptr;
        btVector3 normal{0, 0, 0};

        void Test(const ColliderRecord& record, const btCollisionObject& object) {
            if (!world->Accepts(record, mask, hitTriggers)) return;
            btScalar distance = 0;
            btVector3 n;
            if (!RaycastShape(record.geometry, world->ShapePose(record), object, *record.shape, from, unit,
                              best, distance, n))
                return;
            if (found && distance >= best) return;
            best = distance;
            found = &record;
            normal = n;
        }
        void Process(const btDbvtNode* leaf) override {
            const auto& object = *static_cast<const btCollisionObject*>(
                static_cast<btBroadphaseProxy*>(leaf->data)->m_clientObject);
            if (object.getUserIndex() == PhysicsWorldImpl::BodyObject) {
                for (const ColliderRecord* record :
                     static_cast<const BodyRecord*>(object.getUserPointer())->solids)
                    Test(*record, object);
            } else {
                Test(*static_cast<const ColliderRecord*>(object.getUserPointer()), object);
            }
        }
    } policy;
    policy.world = &w;
    policy.mask = mask;
    policy.hitTriggers = hitTriggers;
    policy.from = from;
    policy.unit = unit;
    policy.best = reach;

    btVector3 inverse;
    for (int i = 0; i < 3; ++i)
        inverse[i] = unit[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1.0f / unit[i];
    unsigned int signs[3] = {inverse[0] < 0, inverse[1] < 0, inverse[2] < 0};
    const btVector3 zero(0, 0, 0);
    for (btDbvt& set : w.broadphase.m_sets)
        set.rayTestInternal(set.m_root, from, to, inverse, signs, reach, zero, zero, w.stack, policy);

    if (!policy.found) return false;
    if (hit) {
        const ColliderRecord& record = *policy.found;
        hit->distance = policy.best;
        hit->point = ToEngine(from + unit * policy.best);
        hit->normal = ToEngine(policy.normal);
        hit->collider = Ref<Collider>(record.collider);
        hit->transform = Ref<Transform>(&record.collider->GetTransform());
        hit->rigidbody = record.body ? Ref<Rigidbody>(record.body->rigidbody) : Ref<Rigidbody>();
    }
    return true;
}

} // namespace Engine
