#include "Tarnfield/Bullet.h"

#include <limits>

#include "Brackwater/Manager/SoundManager.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/Collider.h"
#include "Tarnfield/Damageable/Enemy/EnemyBase.h"
#include "Tarnfield/Damageable/IDamageable.h"

namespace Tarnfield {

void Bullet::RegisterFields(Engine::Fields<Bullet>& fields) {
    fields.Field("damage", &Bullet::damage)
        .Range(0, std::numeric_limits<int32_t>::max())
        .Help("damage dealt on a hit");
    fields.Field("wallLayer", &Bullet::wallLayer)
        .Help("layers the bullet is heard striking as it flies through; it flies on");
}

void Bullet::OnCreate() {
    _rigidbody = GetComponent<Engine::Rigidbody>();
}

void Bullet::Fire(const Engine::Vector3& direction) {
    if (direction != Engine::Vector3(0.0f)) GetTransform().SetRotation(Engine::Math::LookRotation(direction));
    if (!_rigidbody) _rigidbody = GetComponent<Engine::Rigidbody>();
    if (_rigidbody) _rigidbody->AddForce(direction * LaunchForce);
    _wallHeard = false;
    StartRoutine(Life());
}

Engine::Routine Bullet::Life() {
    co_await Engine::WaitSeconds{LifeSeconds};
    Deactivate();
}

void Bullet::OnOverlapBegin(Engine::Collider& other) {
    Engine::Ref<IDamageable> target = other.GetComponent<IDamageable>();
    if (!target) {
        if (!_wallHeard && !other.isTrigger && wallLayer.Contains(other.GetSceneObject().Layer())) {
            _wallHeard = true;
            Brackwater::Manager::SoundManager::Play(Brackwater::Settings::SoundCue::HitWall,
                                                    GetTransform().Position());
        }
        return;
    }
    Brackwater::Manager::SoundManager::Play(other.GetComponent<Damageable::Enemy::EnemyBase>()
                                                ? Brackwater::Settings::SoundCue::HitEnemy
                                                : Brackwater::Settings::SoundCue::HitBox,
                                            GetTransform().Position());
    target->TakeDamage(damage);
    Deactivate();
}

void Bullet::Deactivate() {
    PoolObject::Deactivate();
    // AddForce builds on existing velocity, so speed left here would carry into the next shot.
    if (_rigidbody) _rigidbody->SetVelocity(Engine::Vector3(0.0f));
}

} // namespace Tarnfield
