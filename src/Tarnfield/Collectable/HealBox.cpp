#include "Tarnfield/Collectable/HealBox.h"

#include <limits>

#include "Brackwater/Manager/HapticManager.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"

namespace Tarnfield::Collectable {

void HealBox::RegisterFields(Engine::Fields<HealBox>& fields) {
    // A negative amount would turn the pick-up into harm.
    fields.Field("healAmount", &HealBox::healAmount).Range(0, std::numeric_limits<int32_t>::max());
}

Engine::Ref<Engine::Collider> HealBox::Collider() {
    if (!_collider) _collider = GetComponent<Engine::Collider>();
    return _collider;
}

bool HealBox::Collect() {
    if (_isCollected) return false;
    _isCollected = true;
    GetSceneObject().SetActive(false);
    Brackwater::Manager::HapticManager::Collect();
    return true;
}

} // namespace Tarnfield::Collectable
