#include "Brackwater/Utility/TriggerHandler.h"

#include "Engine/Physics/Collision.h"

namespace Brackwater::Utility {

// A raise without subscribers returns at once, so a contact nobody listens to costs nothing more.
void TriggerHandler::OnTriggerEnter(Engine::Collider& other) {
    TriggerEnter.Raise(other);
}

void TriggerHandler::OnTriggerStay(Engine::Collider& other) {
    TriggerStay.Raise(other);
}

void TriggerHandler::OnTriggerExit(Engine::Collider& other) {
    TriggerExit.Raise(other);
}

void TriggerHandler::OnCollisionEnter(const Engine::Collision& collision) {
    CollisionEnter.Raise(collision);
}

void TriggerHandler::OnCollisionStay(const Engine::Collision& collision) {
    CollisionStay.Raise(collision);
}

void TriggerHandler::OnCollisionExit(const Engine::Collision& collision) {
    CollisionExit.Raise(collision);
}

} // namespace Brackwater::Utility
