/*
 * Completes the common firearm set-up before creating the pistol's own firer.
 */
#include "Tarnfield/Pistol.h"

#include "Tarnfield/PistolFirer.h"

namespace Tarnfield {

void Pistol::Initialize() {
    FirearmWeaponBase::Initialize();
    firer = std::make_unique<PistolFirer>(bulletKey, muzzle, fireFx);
}

} // namespace Tarnfield
