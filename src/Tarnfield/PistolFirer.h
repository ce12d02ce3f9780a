// The pistol's firer: one bullet per shot.
#pragma once

#include "Tarnfield/FirerBase.h"

namespace Tarnfield {

class PistolFirer : public FirerBase {
public:
    PistolFirer(std::string bulletKey, Engine::Ref<Engine::Transform> muzzle,
                Engine::Ref<Engine::ParticleSystem> fireFx)
        : FirerBase(std::move(bulletKey), std::move(muzzle), std::move(fireFx)) {}
};

} // namespace Tarnfield
