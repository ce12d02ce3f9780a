// Relays the contact call-ins of its scene object as events, so code on another object can react to this
// object's triggers and collisions without a component of its own here.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"

namespace Brackwater::Utility {

class TriggerHandler : public Engine::Component {
public:
    // Each carries exactly what the engine passed to the call-in. The collision record's contact points
    // are valid only while the handler runs.
    Engine::Event<Engine::Collider&> TriggerEnter;
    Engine::Event<Engine::Collider&> TriggerStay;
    Engine::Event<Engine::Collider&> TriggerExit;
    Engine::Event<const Engine::Collision&> CollisionEnter;
    Engine::Event<const Engine::Collision&> CollisionStay;
    Engine::Event<const Engine::Collision&> CollisionExit;

protected:
    void OnOverlapBegin(Engine::Collider& other) override;
    void OnOverlapStay(Engine::Collider& other) override;
    void OnOverlapEnd(Engine::Collider& other) override;
    void OnContactBegin(const Engine::Collision& collision) override;
    void OnContactStay(const Engine::Collision& collision) override;
    void OnContactEnd(const Engine::Collision& collision) override;
};

} // namespace Brackwater::Utility
