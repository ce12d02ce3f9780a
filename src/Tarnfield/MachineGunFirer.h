// The machine gun's firer: one bullet per shot.
#pragma once

#include "Tarnfield/FirerBase.h"

namespace Tarnfield {

class MachineGunFirer : public FirerBase {
public:
    MachineGunFirer(std::string bulletKey, Engine::Ref<Engine::Transform> muzzle,
                    Engine::Ref<Engine::ParticleSystem> fireFx)
        : FirerBase(std::move(bulletKey), std::move(muzzle), std::move(fireFx)) {}
};

} // namespace Tarnfield
