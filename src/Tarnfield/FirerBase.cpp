#include "Tarnfield/FirerBase.h"

#include <fmt/format.h>

#include "Brackwater/Manager/ObjectPooler.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/ParticleSystem.h"
#include "Tarnfield/Bullet.h"

namespace Tarnfield {

FirerBase::FirerBase(std::string bulletKey, Engine::Ref<Engine::Transform> muzzle,
                     Engine::Ref<Engine::ParticleSystem> fireFx)
    : bulletKey(std::move(bulletKey)), muzzle(std::move(muzzle)), fireFx(std::move(fireFx)) {}

bool FirerBase::Fire(const Engine::Vector3& targetPos) {
    const Engine::Vector3 p = muzzle->Position();
    const Engine::Vector3 d = Direction(p, targetPos);
    Engine::Ref<Bullet> bullet = SpawnBullet(p);
    // The pool has said why it gave nothing; a shot without a bullet shows no flash either.
    if (!bullet) return false;
    bullet->Fire(d);
    if (fireFx) fireFx->Play();
    return true;
}

Engine::Vector3 FirerBase::Direction(const Engine::Vector3& from, const Engine::Vector3& to) {
    const Engine::Vector3 v = to - from;
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : Engine::Vector3(0.0f);
}

Engine::Ref<Bullet> FirerBase::SpawnBullet(const Engine::Vector3& position) const {
    auto pooler = Brackwater::Manager::ObjectPooler::Instance();
    if (!pooler) return {};
    Engine::Ref<Brackwater::PoolObject> spawned = pooler->SpawnFromPool(bulletKey, position);
    if (!spawned) return {};
    Engine::Ref<Bullet> bullet = spawned.As<Bullet>();
    if (!bullet) {
        // Put back what cannot fly, rather than leave it standing at the muzzle.
        Engine::Log::Error(fmt::format("The pool \"{}\" holds no bullets", bulletKey), pooler.Get());
        spawned->Deactivate();
    }
    return bullet;
}

} // namespace Tarnfield
