#include "Tarnfield/Collectable/CollectableBoxBase.h"

#include <limits>
#include <string>

#include "Brackwater/Manager/HapticManager.h"
#include "Brackwater/Manager/SoundManager.h"
#include "Brackwater/Utility/FloatingTextSpawner.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Math.h"
#include "Engine/Physics/Collider.h"

namespace Tarnfield::Collectable {

void CollectableBoxBase::RegisterFields(Engine::Fields<CollectableBoxBase>& fields) {
    constexpr double Most = std::numeric_limits<float>::max();
    fields.Field("gainText", &CollectableBoxBase::gainText)
        .Help("the pool of the \"+N\" floated where it stood; empty: none");
    fields.Field("gainTextColor", &CollectableBoxBase::gainTextColor).Help("the floated label's colour");
    fields.Field("gainTextHeight", &CollectableBoxBase::gainTextHeight)
        .Range(-Most, Most)
        .Help("metres above the box it floats from");
}

Engine::Ref<Engine::Collider> CollectableBoxBase::Collider() {
    if (!_collider) _collider = GetComponent<Engine::Collider>();
    return _collider;
}

bool CollectableBoxBase::Collect() {
    if (_isCollected) return false;
    _isCollected = true;
    GetSceneObject().SetActive(false);
    Brackwater::Manager::HapticManager::Collect();
    Brackwater::Manager::SoundManager::Play(PickupCue(), GetTransform().Position());
    Brackwater::Utility::FloatingTextSpawner::Show(
        gainText, GetTransform().Position() + Engine::Math::Up * gainTextHeight,
        "+" + std::to_string(GainAmount()), gainTextColor);
    return true;
}

} // namespace Tarnfield::Collectable
