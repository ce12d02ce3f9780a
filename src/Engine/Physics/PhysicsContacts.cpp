// The contact half of the physics world: which pairs may touch, the touching pairs of each step, and the
// begin/stay/end call-ins made from comparing them with the last step's.
#include <algorithm>

#include "Engine/Core/Scene.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/PhysicsWorldImpl.h"

namespace Engine {

namespace {

// Solid shapes resting on each other hover around zero distance; a little slack keeps a resting contact
// from flickering between exit and enter. Trigger shapes must really overlap.
constexpr btScalar SolidTolerance = 0.01f;
constexpr btScalar TriggerTolerance = 0.0f;

bool Live(const ColliderRecord& r) {
    return r.collider && !r.collider->IsDestroying() && !r.collider->GetSceneObject().IsDestroying();
}

} // namespace

bool PhysicsWorldImpl::Filter::needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                                       btBroadphaseProxy* proxy1) const {
    return impl->PairAllowed(*static_cast<const btCollisionObject*>(proxy0->m_clientObject),
                             *static_cast<const btCollisionObject*>(proxy1->m_clientObject));
}

bool PhysicsWorldImpl::PairAllowed(const btCollisionObject& a, const btCollisionObject& b) const {
    struct Side {
        const BodyRecord* body = nullptr;
        bool trigger = false;
        int layer = 0;
    };
    auto describe = [](const btCollisionObject& o) {
        Side side;
        if (o.getUserIndex() == BodyObject) {
            const auto* body = static_cast<const BodyRecord*>(o.getUserPointer());
            side.body = body;
            side.layer = body->layer;
        } else {
            const auto* record = static_cast<const ColliderRecord*>(o.getUserPointer());
            side.body = record->body;
            side.trigger = record->trigger;
            side.layer = record->layer;
        }
        return side;
    };
    const Side x = describe(a), y = describe(b);
    // A body without solid colliders carries an empty shape that touches nothing: its pairs would only
    // cost Bullet a collision algorithm, allocated afresh for a compound, each time one formed.
    if ((a.getUserIndex() == BodyObject && x.body->solids.empty()) ||
        (b.getUserIndex() == BodyObject && y.body->solids.empty()))
        return false;
    if (x.body && x.body == y.body) return false; // parts of one body
    if (!x.body && !y.body) return false;         // static against static never moves
    const PhysicsSettings& settings = GetPhysicsSettings();
    if (x.layer >= 0 && x.layer < 32 && y.layer >= 0 && y.layer < 32 &&
        ((settings.ignoredLayers[static_cast<size_t>(x.layer)] >> y.layer) & 1u))
        return false;
    if (x.trigger || y.trigger) return true;
    return (x.body && !x.body->kinematic) || (y.body && !y.body->kinematic);
}

ColliderRecord* PhysicsWorldImpl::Resolve(const btCollisionObject* object, int childIndex) const {
    if (object->getUserIndex() == ColliderObject)
        return static_cast<ColliderRecord*>(object->getUserPointer());
    if (object->getUserIndex() != BodyObject) return nullptr;
    const auto* body = static_cast<const BodyRecord*>(object->getUserPointer());
    if (body->solids.empty()) return nullptr;
    // Bullet tags a compound's contact points with the child index; a contact against a mesh child carries a
    // triangle index instead, hence the fallback.
    if (childIndex >= 0 && static_cast<size_t>(childIndex) < body->solids.size())
        return body->solids[static_cast<size_t>(childIndex)];
    return body->solids.front();
}

void PhysicsWorldImpl::ClearStaleContacts() {
    // Bullet keeps manifold points from earlier steps and drops them only when the shapes part along the
    // contact normal or slide apart sideways. A shape placed by code can jump through the other one along the
    // normal, and its old point would read as an ever deeper overlap. Triggers need no history (they do not
    // take part in the solver), and placed objects start afresh; pairs Bullet will not look at this step
    // (both asleep) keep their points.
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        if (manifold->getNumContacts() == 0) continue;
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        if (!o0->isActive() && !o1->isActive()) continue;
        if (!o0->hasContactResponse() || !o1->hasContactResponse() || o0->getUserIndex2() ||
            o1->getUserIndex2())
            manifold->clearManifold();
    }
    if (!anyPlaced) return;
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
        objects[i]->setUserIndex2(0);
    anyPlaced = false;
}

void PhysicsWorldImpl::MarkPlaced(btCollisionObject& object) {
    object.setUserIndex2(1);
    anyPlaced = true;
}

void PhysicsWorldImpl::ExtractContacts() {
    raw.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const int count = manifold->getNumContacts();
        if (count == 0) continue;
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        for (int k = 0; k < count; ++k) {
            const btManifoldPoint& p = manifold->getContactPoint(k);
            ColliderRecord* c0 = Resolve(o0, p.m_index0);
            ColliderRecord* c1 = Resolve(o1, p.m_index1);
            if (!c0 || !c1 || c0 == c1 || !c0->collider || !c1->collider) continue;
            if (c0->body && c0->body == c1->body) continue;
            RawContact contact;
            contact.trigger = c0->trigger || c1->trigger;
            if (p.getDistance() > (contact.trigger ? TriggerTolerance : SolidTolerance)) continue;
            contact.separation = p.getDistance();
            contact.point = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
            // Bullet's normal points from body1 toward body0.
            if (c0->id < c1->id) {
                contact.a = c0;
                contact.b = c1;
                contact.normal = p.m_normalWorldOnB;
            } else {
                contact.a = c1;
                contact.b = c0;
                contact.normal = -p.m_normalWorldOnB;
            }
            contact.key = (static_cast<uint64_t>(contact.a->id) << 32) | contact.b->id;
            raw.push_back(contact);
        }
    }
    std::sort(raw.begin(), raw.end(), [](const RawContact& x, const RawContact& y) { return x.key < y.key; });
    current.clear();
    for (size_t k = 0; k < raw.size();) {
        size_t end = k + 1;
        while (end < raw.size() && raw[end].key == raw[k].key)
            ++end;
        ContactPair pair;
        pair.key = raw[k].key;
        pair.a = raw[k].a;
        pair.b = raw[k].b;
        pair.trigger = raw[k].trigger;
        pair.firstPoint = static_cast<uint32_t>(k);
        pair.pointCount = static_cast<uint32_t>(end - k);
        current.push_back(pair);
        k = end;
    }
}

void PhysicsWorldImpl::DispatchContacts() {
    dispatching = true;
    size_t i = 0, j = 0;
    while (i < previous.size() || j < current.size()) {
        if (j == current.size() || (i < previous.size() && previous[i].key < current[j].key)) {
            Deliver(previous[i++], Phase::End);
        } else if (i == previous.size() || current[j].key < previous[i].key) {
            Deliver(current[j++], Phase::Begin);
        } else {
            if (previous[i].trigger == current[j].trigger) {
                Deliver(current[j], Phase::Stay);
            } else {
                // A collider turned into a trigger or back: the old kind of contact ends, the new begins.
                Deliver(previous[i], Phase::End);
                Deliver(current[j], Phase::Begin);
            }
            ++i;
            ++j;
        }
    }
    dispatching = false;
    previous.swap(current);
    current.clear();
}

void PhysicsWorldImpl::Deliver(const ContactPair& pair, Phase phase) {
    ColliderRecord& a = *pair.a;
    ColliderRecord& b = *pair.b;
    // A collider switched off by an earlier call-in of this step takes no further part.
    if (!Live(a) || !Live(b)) return;
    if (pair.trigger)
        DeliverTrigger(a, b, phase);
    else
        DeliverCollision(a, b, pair, true, phase);
    if (!Live(a) || !Live(b)) return;
    if (pair.trigger)
        DeliverTrigger(b, a, phase);
    else
        DeliverCollision(b, a, pair, false, phase);
}

namespace {

// Calls `call` on every active, enabled component of the collider's object and of its body's object.
template <class Call> void ForEachReceiver(ColliderRecord& self, const char* what, Call&& call) {
    SceneObject* objects[2] = {&self.collider->GetSceneObject(), nullptr};
    if (self.body && self.body->object != objects[0]) objects[1] = &self.body->rigidbody->GetSceneObject();
    for (SceneObject* object : objects) {
        if (!object) continue;
        // Index loop: a call-in may add components.
        for (size_t k = 0; k < object->Components().size(); ++k) {
            Component* component = object->Components()[k].get();
            if (!component->IsActiveAndEnabled() || component->IsDestroying()) continue;
            Guard(component, what, [component, &call] { call(*component); });
        }
    }
}

} // namespace

void PhysicsWorldImpl::DeliverTrigger(ColliderRecord& self, ColliderRecord& other, Phase phase) {
    Collider& argument = *other.collider;
    switch (phase) {
    case Phase::Begin:
        ForEachReceiver(self, "OnOverlapBegin", [&argument](Component& c) { c.OnOverlapBegin(argument); });
        break;
    case Phase::Stay:
        ForEachReceiver(self, "OnOverlapStay", [&argument](Component& c) { c.OnOverlapStay(argument); });
        break;
    case Phase::End:
        ForEachReceiver(self, "OnOverlapEnd", [&argument](Component& c) { c.OnOverlapEnd(argument); });
        break;
    }
}

void PhysicsWorldImpl::DeliverCollision(ColliderRecord& self, ColliderRecord& other, const ContactPair& pair,
                                        bool selfIsA, Phase phase) {
    Collision collision;
    collision.collider = Ref<Collider>(other.collider);
    if (other.body) collision.rigidbody = Ref<Rigidbody>(other.body->rigidbody);
    collision.transform = Ref<Transform>(&other.collider->GetTransform());
    collision.sceneObject = Ref<SceneObject>(&other.collider->GetSceneObject());
    const btVector3 selfVelocity = self.body ? self.body->preStepVelocity : btVector3(0, 0, 0);
    const btVector3 otherVelocity = other.body ? other.body->preStepVelocity : btVector3(0, 0, 0);
    collision.relativeVelocity = ToEngine(otherVelocity - selfVelocity);
    if (phase != Phase::End) {
        scratch.clear();
        for (uint32_t k = pair.firstPoint; k < pair.firstPoint + pair.pointCount; ++k) {
            const RawContact& c = raw[k];
            ContactPoint point;
            point.point = ToEngine(c.point);
            point.normal = ToEngine(selfIsA ? c.normal : -c.normal);
            point.separation = c.separation;
            point.thisCollider = self.collider;
            point.otherCollider = other.collider;
            scratch.push_back(point);
        }
        collision.contacts = std::span<const ContactPoint>(scratch.data(), scratch.size());
    }
    const Collision& argument = collision;
    switch (phase) {
    case Phase::Begin:
        ForEachReceiver(self, "OnContactBegin", [&argument](Component& c) { c.OnContactBegin(argument); });
        break;
    case Phase::Stay:
        ForEachReceiver(self, "OnContactStay", [&argument](Component& c) { c.OnContactStay(argument); });
        break;
    case Phase::End:
        ForEachReceiver(self, "OnContactEnd", [&argument](Component& c) { c.OnContactEnd(argument); });
        break;
    }
}

} // namespace Engine
