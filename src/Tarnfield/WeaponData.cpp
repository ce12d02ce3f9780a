/*
 * Names a weapon's settings for the content files and keeps its ownership in the preference store.
 */
#include "Tarnfield/WeaponData.h"

#include <limits>

#include "Engine/Content/Fields.h"
#include "Engine/Services/Prefs.h"

namespace Tarnfield {

void WeaponData::RegisterFields(Engine::Fields<WeaponData>& fields) {
    fields.Field("range", &WeaponData::range).Range(0.1, std::numeric_limits<float>::max());
    // From one shot every 5 s to one every 0.05 s; zero is outside the range, and CanFire divides
    // by this value.
    fields.Field("fireRate", &WeaponData::fireRate).Range(0.2, 20);
    fields.Field("targetLayer", &WeaponData::targetLayer);
    fields.Field("animationParameter", &WeaponData::animationParameter);
    fields.Field("isDefault", &WeaponData::isDefault);
    fields.Field("buttonInfo", &WeaponData::buttonInfo);
}

bool WeaponData::IsUnlocked() const {
    // A key never stored reads as 0, so the weapon counts as locked.
    return isDefault || Engine::Prefs::GetInt(WeaponKey(), 0) == 1;
}

void WeaponData::Unlock() const {
    Engine::Prefs::SetInt(WeaponKey(), 1);
}

} // namespace Tarnfield
