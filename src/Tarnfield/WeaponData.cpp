#include "Tarnfield/WeaponData.h"

#include <limits>

#include "Engine/Content/Fields.h"
#include "Engine/Services/Prefs.h"

namespace Tarnfield {

void WeaponData::RegisterFields(Engine::Fields<WeaponData>& fields) {
    fields.Field("range", &WeaponData::range)
        .Range(0.1, std::numeric_limits<float>::max())
        .Help("metres: how far the fire controller looks for targets and sees them");
    fields.Field("fireRate", &WeaponData::fireRate).Range(0.2, 20).Help("shots a second");
    fields.Field("targetLayer", &WeaponData::targetLayer)
        .Help("where targets are looked for; what a melee strike hurts");
    fields.Field("animationParameter", &WeaponData::animationParameter)
        .Help("the animator bool that is true while the weapon is in hand");
    fields.Field("isDefault", &WeaponData::isDefault).Help("owned from the first run on, without buying it");
    fields.Field("buttonInfo", &WeaponData::buttonInfo)
        .Help("the weapon's wheel entry; its key is the weapon key the store keeps it under");
}

bool WeaponData::IsUnlocked() const {
    // A key never stored reads as 0, so the weapon counts as locked.
    return isDefault || Engine::Prefs::GetInt(WeaponKey(), 0) == 1;
}

void WeaponData::Unlock() const {
    Engine::Prefs::SetInt(WeaponKey(), 1);
}

} // namespace Tarnfield
