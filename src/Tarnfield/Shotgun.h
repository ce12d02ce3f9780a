// The shotgun: a firearm whose shots go through a ShotgunFirer.
#pragma once

#include "Tarnfield/FirearmWeaponBase.h"

namespace Tarnfield {

class Shotgun : public FirearmWeaponBase {
protected:
    // A fresh firer on every call, from the weapon's bullet key, muzzle and muzzle flash.
    void Initialize() override;
};

} // namespace Tarnfield
