// The pistol: a firearm whose shots go through a PistolFirer.
#pragma once

#include "Tarnfield/FirearmWeaponBase.h"

namespace Tarnfield {

class Pistol : public FirearmWeaponBase {
protected:
    // A fresh firer on every call, from the weapon's bullet key, muzzle and muzzle flash.
    void Initialize() override;
};

} // namespace Tarnfield
