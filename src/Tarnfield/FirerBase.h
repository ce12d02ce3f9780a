// The common firer: takes the next bullet of its pool, launches it from the muzzle towards the target and
// plays the muzzle flash. The single-bullet firers are this behaviour under their own names.
#pragma once

#include <string>

#include "Engine/Core/Ref.h"
#include "Tarnfield/IFirer.h"

namespace Engine {
class ParticleSystem;
class Transform;
} // namespace Engine

namespace Tarnfield {

class Bullet;

class FirerBase : public IFirer {
public:
    bool Fire(const Engine::Vector3& targetPos) override;

protected:
    FirerBase(std::string bulletKey, Engine::Ref<Engine::Transform> muzzle,
              Engine::Ref<Engine::ParticleSystem> fireFx);

    // Unit vector from `from` to `to`; zero when they are 1e-5 or less apart.
    static Engine::Vector3 Direction(const Engine::Vector3& from, const Engine::Vector3& to);
    // The next bullet of the pool at `position`; none when the pool has none to give.
    Engine::Ref<Bullet> SpawnBullet(const Engine::Vector3& position) const;

    const std::string bulletKey;
    const Engine::Ref<Engine::Transform> muzzle;
    const Engine::Ref<Engine::ParticleSystem> fireFx;
};

} // namespace Tarnfield
