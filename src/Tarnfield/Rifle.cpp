/*
 * Sets up the firearm base first, then gives the rifle its RifleFirer.
 */
#include "Tarnfield/Rifle.h"

#include "Tarnfield/RifleFirer.h"

namespace Tarnfield {

void Rifle::Initialize() {
    FirearmWeaponBase::Initialize();
    firer = std::make_unique<RifleFirer>(bulletKey, muzzle, fireFx);
}

} // namespace Tarnfield
