#include "Tarnfield/Damageable/DamageableBase.h"

#include <algorithm>
#include <limits>

#include "Engine/Content/Fields.h"
#include "Engine/Physics/Collider.h"
#include "Tarnfield/Damageable/HitFeedback.h"

namespace Tarnfield::Damageable {

void DamageableBase::RegisterFields(Engine::Fields<DamageableBase>& fields) {
    fields.Field("initialHealth", &DamageableBase::initialHealth)
        .Help("health on the first frame; also the most an enemy's health bar shows");
}

void DamageableBase::OnCreate() {
    _collider = GetComponent<Engine::Collider>();
    _hitFeedback = GetComponent<HitFeedback>();
}

void DamageableBase::OnFirstFrame() {
    SetHealth(initialHealth);
}

void DamageableBase::TakeDamage(int32_t damage) {
    const bool wasAlive = Health() > 0;
    // Worked out in 64 bits and held within int32, so that repeated hits on a dead object cannot wrap its
    // health round to a large positive count.
    const int64_t health = static_cast<int64_t>(Health()) - damage;
    SetHealth(static_cast<int32_t>(std::clamp<int64_t>(health, std::numeric_limits<int32_t>::min(),
                                                       std::numeric_limits<int32_t>::max())));
    // Before the death, so a killing hit ends its flash before the death colours the body.
    if (_hitFeedback && wasAlive) _hitFeedback->OnHit(damage, Health() <= 0);
    if (Health() <= 0) Die();
}

void DamageableBase::Die() {
    // Looked up again in case the collider was replaced since creation.
    if (!_collider) _collider = GetComponent<Engine::Collider>();
    if (_collider) _collider->SetEnabled(false);
}

} // namespace Tarnfield::Damageable
