// The melee weapon: a strike of damage 1 within 1 unit unless its template says otherwise.
#pragma once

#include "Tarnfield/MeleeWeaponBase.h"

namespace Tarnfield {

class Knife : public MeleeWeaponBase {};

} // namespace Tarnfield
