// The machine gun: a firearm whose shots go through a MachineGunFirer.
#pragma once

#include "Tarnfield/FirearmWeaponBase.h"

namespace Tarnfield {

class MachineGun : public FirearmWeaponBase {
protected:
    // A fresh firer on every call, from the weapon's bullet key, muzzle and muzzle flash.
    void Initialize() override;
};

} // namespace Tarnfield
