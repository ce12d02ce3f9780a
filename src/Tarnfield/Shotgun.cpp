/*
 * Sets up the firearm base first, then gives the shotgun its three-bullet ShotgunFirer.
 */
#include "Tarnfield/Shotgun.h"

#include "Tarnfield/ShotgunFirer.h"

namespace Tarnfield {

void Shotgun::Initialize() {
    FirearmWeaponBase::Initialize();
    firer = std::make_unique<ShotgunFirer>(bulletKey, muzzle, fireFx);
}

} // namespace Tarnfield
