// The rifle: a firearm whose shots go through a RifleFirer.
#pragma once

#include "Tarnfield/FirearmWeaponBase.h"

namespace Tarnfield {

class Rifle : public FirearmWeaponBase {
protected:
    // A fresh firer on every call, from the weapon's bullet key, muzzle and muzzle flash.
    void Initialize() override;
};

} // namespace Tarnfield
