/*
 * Sets up the firearm base first, then gives the sniper its SniperFirer.
 */
#include "Tarnfield/Sniper.h"

#include "Tarnfield/SniperFirer.h"

namespace Tarnfield {

void Sniper::Initialize() {
    FirearmWeaponBase::Initialize();
    firer = std::make_unique<SniperFirer>(bulletKey, muzzle, fireFx);
}

} // namespace Tarnfield
