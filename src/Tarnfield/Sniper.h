// The sniper: a firearm whose shots go through a SniperFirer.
#pragma once

#include "Tarnfield/FirearmWeaponBase.h"

namespace Tarnfield {

class Sniper : public FirearmWeaponBase {
protected:
    // A fresh firer on every call, from the weapon's bullet key, muzzle and muzzle flash.
    void Initialize() override;
};

} // namespace Tarnfield
