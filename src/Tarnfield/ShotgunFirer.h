// The shotgun's firer: a fan of three bullets per shot, straight at the target and 10 degrees of yaw to
// either side, with one muzzle flash.
#pragma once

#include "Tarnfield/FirerBase.h"

namespace Tarnfield {

class ShotgunFirer : public FirerBase {
public:
    static constexpr float SpreadDegrees = 10.0f;

    ShotgunFirer(std::string bulletKey, Engine::Ref<Engine::Transform> muzzle,
                 Engine::Ref<Engine::ParticleSystem> fireFx)
        : FirerBase(std::move(bulletKey), std::move(muzzle), std::move(fireFx)) {}

    bool Fire(const Engine::Vector3& targetPos) override;
};

} // namespace Tarnfield
