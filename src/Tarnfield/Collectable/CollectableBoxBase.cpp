/*
 * Gives boxes their one-time pick-up and a collider lookup that is kept between calls.
 */
#include "Tarnfield/Collectable/CollectableBoxBase.h"

#include "Brackwater/Manager/HapticManager.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"

namespace Tarnfield::Collectable {

Engine::Ref<Engine::Collider> CollectableBoxBase::Collider() {
    if (!_collider) _collider = GetComponent<Engine::Collider>();
    return _collider;
}

bool CollectableBoxBase::Collect() {
    if (_isCollected) return false;
    // Nothing clears this again, so a box switched back on still cannot be collected.
    _isCollected = true;
    GetSceneObject().SetActive(false);
    Brackwater::Manager::HapticManager::Collect();
    return true;
}

} // namespace Tarnfield::Collectable
