// A weapon that strikes: every damageable object within reach of its strike point on the weapon's target
// layers takes its damage. A strike always counts as a shot, also when it hits nothing.
#pragma once

#include <cstdint>

#include "Engine/Core/Ref.h"
#include "Tarnfield/WeaponBase.h"

namespace Engine {
class Transform;
}

namespace Tarnfield {

class MeleeWeaponBase : public WeaponBase {
public:
    // Radius of the strike.
    float damageRange = 1.0f;
    // Centre of the strike; the weapon's own position when none is set.
    Engine::Ref<Engine::Transform> damagePoint;
    // Dealt to each damageable object in reach.
    int32_t damage = 1;

    static void RegisterFields(Engine::Fields<MeleeWeaponBase>& fields);

protected:
    MeleeWeaponBase() = default;

    bool Fire(const Engine::Vector3& targetPos) override;
};

} // namespace Tarnfield
