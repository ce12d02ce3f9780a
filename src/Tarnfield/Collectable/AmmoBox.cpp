#include "Tarnfield/Collectable/AmmoBox.h"

#include <limits>

#include "Brackwater/Manager/HapticManager.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"

namespace Tarnfield::Collectable {

void AmmoBox::RegisterFields(Engine::Fields<AmmoBox>& fields) {
    // A negative amount would turn the pick-up into a loss of rounds.
    fields.Field("ammoAmount", &AmmoBox::ammoAmount).Range(0, std::numeric_limits<int32_t>::max());
}

Engine::Ref<Engine::Collider> AmmoBox::Collider() {
    if (!_collider) _collider = GetComponent<Engine::Collider>();
    return _collider;
}

bool AmmoBox::Collect() {
    if (_isCollected) return false;
    _isCollected = true;
    GetSceneObject().SetActive(false);
    Brackwater::Manager::HapticManager::Collect();
    return true;
}

} // namespace Tarnfield::Collectable
