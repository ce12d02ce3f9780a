/*
 * Runs the shared firearm set-up, then builds the firer that Fire requires.
 */
#include "Tarnfield/MachineGun.h"

#include "Tarnfield/MachineGunFirer.h"

namespace Tarnfield {

void MachineGun::Initialize() {
    FirearmWeaponBase::Initialize();
    firer = std::make_unique<MachineGunFirer>(bulletKey, muzzle, fireFx);
}

} // namespace Tarnfield
