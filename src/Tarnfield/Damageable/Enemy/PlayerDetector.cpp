#include "Tarnfield/Damageable/Enemy/PlayerDetector.h"

#include "Brackwater/Manager/HapticManager.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"

namespace Tarnfield::Damageable::Enemy {

void PlayerDetector::OnCreate() {
    _collider = GetComponent<Engine::Collider>();
}

void PlayerDetector::OnOverlapBegin(Engine::Collider& other) {
    if (!other.GetSceneObject().CompareTag(PlayerTag)) return;
    OnPlayerDetected.Raise(other.GetTransform());
    Deactivate();
    Brackwater::Manager::HapticManager::Detected();
}

void PlayerDetector::Deactivate() {
    // Only the collider goes off, because enemies may sit beneath this object.
    if (_collider) _collider->SetEnabled(false);
}

} // namespace Tarnfield::Damageable::Enemy
