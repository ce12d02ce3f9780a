#include "Brackwater/Utility/TriggerHandler.h"

#include "Engine/Physics/Collision.h"

namespace Brackwater::Utility {

// A raise without subscribers returns at once, so a contact nobody listens to costs nothing more.
void TriggerHandler::OnOverlapBegin(Engine::Collider& other) {
    TriggerEnter.Raise(other);
}

void TriggerHandler::OnOverlapStay(Engine::Collider& other) {
    TriggerStay.Raise(other);
}

void TriggerHandler::OnOverlapEnd(Engine::Collider& other) {
    TriggerExit.Raise(other);
}

void TriggerHandler::OnContactBegin(const Engine::Collision& collision) {
    CollisionEnter.Raise(collision);
}

void TriggerHandler::OnContactStay(const Engine::Collision& collision) {
    CollisionStay.Raise(collision);
}

void TriggerHandler::OnContactEnd(const Engine::Collision& collision) {
    CollisionExit.Raise(collision);
}

} // namespace Brackwater::Utility
