// One physics step of the world: sync, simulate, write the poses of moving bodies back to their transforms
// (parents first), make the contact call-ins, then free the records nothing refers to any more.
#include <algorithm>

#include "Engine/Core/Transform.h"
#include "Engine/Physics/PhysicsWorldImpl.h"

namespace Engine {

void PhysicsWorldImpl::WriteBack() {
    writeOrder.clear();
    for (auto& b : bodies) {
        if (!b->inWorld) continue;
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
        const btTransform pose = b->body->getWorldTransform() * Offset(-b->centerOfMass);
        b->transform->SetPositionAndRotation(ToEngine(pose.getOrigin()), ToEngine(pose.getRotation()));
        b->writeBack = false;
        // The step found contacts before it integrated: bring the bounds to the new pose for the queries.
        world.updateSingleAabb(b->body.get());
        PlaceTriggers(*b);
    }
    for (BodyRecord* b : writeOrder) {
        b->chain = ChainHash(*b->transform);
        for (ColliderRecord* r : b->members)
            r->chain = ChainHash(*r->transform);
    }
}

void PhysicsWorldImpl::Step(float fixedDelta) {
    Sync();
    ClearStaleContacts();
    for (auto& b : bodies) {
        b->preStepVelocity = b->inWorld ? b->body->getLinearVelocity() : btVector3(0, 0, 0);
        b->activeBeforeStep = b->inWorld && b->body->isActive();
    }
    world.stepSimulation(fixedDelta, 0, fixedDelta);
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
    if (dispatching || (colliderGraveyard.empty() && bodyGraveyard.empty() && !anyUnsettled)) return;
    // A compound may still hold the shape of a collider switched off since: rebuild before freeing it.
    for (size_t i = 0; i < bodies.size(); ++i)
        if (bodies[i]->dirty) Rebuild(*bodies[i]);
    // Pairs of colliders switched off end without an end call-in.
    std::erase_if(previous, [](const ContactPair& p) { return !p.a->collider || !p.b->collider; });
    colliderGraveyard.clear();
    bodyGraveyard.clear();
    if (!anyUnsettled) return;
    anyUnsettled = false;
    for (auto& r : parkedColliders)
        r->unsettled = false;
    for (auto& b : parkedBodies)
        b->unsettled = false;
}

} // namespace Engine
