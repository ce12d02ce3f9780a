#include "Tarnfield/ShotgunFirer.h"

#include "Engine/Core/Transform.h"
#include "Tarnfield/Bullet.h"

namespace Tarnfield {

bool ShotgunFirer::Fire(const Engine::Vector3& targetPos) {
    // The centre bullet and the shot's one flash; a pool with nothing for the centre has nothing for the
    // sides either.
    if (!FirerBase::Fire(targetPos)) return false;
    const Engine::Vector3 p = muzzle->Position();
    const Engine::Vector3 d = Direction(p, targetPos);
    const Engine::Vector3 dA = Engine::Math::Euler(0, SpreadDegrees, 0) * d;
    const Engine::Vector3 dB = Engine::Math::Euler(0, -SpreadDegrees, 0) * d;
    // Both spawned before either flies: with a small pool, B may be A's or the centre's copy taken again.
    Engine::Ref<Bullet> a = SpawnBullet(p);
    Engine::Ref<Bullet> b = SpawnBullet(p);
    if (a) a->Fire(dA);
    if (b) b->Fire(dB);
    return true;
}

} // namespace Tarnfield
