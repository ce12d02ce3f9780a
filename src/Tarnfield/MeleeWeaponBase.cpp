#include "Tarnfield/MeleeWeaponBase.h"

#include <limits>
#include <vector>

#include "Engine/Content/Fields.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Physics.h"
#include "Tarnfield/Damageable/IDamageable.h"

namespace Tarnfield {

void MeleeWeaponBase::RegisterFields(Engine::Fields<MeleeWeaponBase>& fields) {
    fields.Base<WeaponBase>();
    fields.Field("damageRange", &MeleeWeaponBase::damageRange)
        .Range(0.1, std::numeric_limits<float>::max())
        .Help("the strike's radius in metres");
    fields.Field("damagePoint", &MeleeWeaponBase::damagePoint)
        .Help("the strike's centre; the weapon itself when none");
    fields.Field("damage", &MeleeWeaponBase::damage)
        .Range(0, std::numeric_limits<int32_t>::max())
        .Help("dealt to each damageable object in reach");
}

bool MeleeWeaponBase::Fire(const Engine::Vector3&) {
    const Engine::Vector3 centre = damagePoint ? damagePoint->Position() : GetTransform().Position();
    // Handles, not the query's raw pointers: a victim's death (a barrel's blast) runs inside this loop.
    std::vector<Engine::Ref<Engine::Collider>> inReach;
    for (Engine::Collider* found : Engine::Physics::OverlapSphere(centre, damageRange, data->TargetLayer()))
        inReach.emplace_back(found);
    for (const Engine::Ref<Engine::Collider>& collider : inReach) {
        // One that died since the query (in a blast this strike set off) is no target any more.
        if (!collider || !collider->IsActiveAndEnabled()) continue;
        if (Engine::Ref<IDamageable> victim = collider->GetComponent<IDamageable>())
            victim->TakeDamage(damage);
    }
    return true;
}

} // namespace Tarnfield
