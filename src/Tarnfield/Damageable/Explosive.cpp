#include "Tarnfield/Damageable/Explosive.h"

#include <vector>

#include "Brackwater/Manager/CameraManager.h"
#include "Brackwater/Manager/HapticManager.h"
#include "Brackwater/Manager/SoundManager.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Render/ParticleSystem.h"

namespace Tarnfield::Damageable {

void Explosive::RegisterFields(Engine::Fields<Explosive>& fields) {
    fields.Base<DamageableBase>();
    fields.Field("damage", &Explosive::damage).Help("dealt to each damageable object in the blast");
    fields.Field("explosionRadius", &Explosive::explosionRadius).Help("the blast's radius in metres");
    fields.Field("targetLayer", &Explosive::targetLayer)
        .Help("the layers the blast searches: damageable objects only");
    fields.Field("explosionFx", &Explosive::explosionFx).Help("the effect played when the barrel goes off");
    fields.Field("burnFx", &Explosive::burnFx).Help("the effect that burns until the explosion");
    fields.Field("barrel", &Explosive::barrel).Help("the visible barrel, switched off by the explosion");
}

void Explosive::OnCreate() {
    DamageableBase::OnCreate();
    _found.reserve(64);
    _inRange.reserve(64);
}

void Explosive::Die() {
    // Collider off first: the blast below must not find this barrel, nor the blast of a barrel it sets off.
    DamageableBase::Die();
    if (_hasExploded) return;
    _hasExploded = true;
    Explode();
}

void Explosive::Explode() {
    if (barrel) barrel->SetActive(false);

    // Handles, not the query's raw pointers: every victim runs its own death inside this loop.
    Engine::Physics::OverlapSphere(GetTransform().Position(), explosionRadius, _found, targetLayer);
    _inRange.assign(_found.begin(), _found.end());
    for (const Engine::Ref<Engine::Collider>& collider : _inRange) {
        // A victim that died since the query (in the blast of a barrel this one set off) has its collider
        // off: it is no target any more, as for every other weapon, and must not die a second time.
        if (!collider || !collider->IsActiveAndEnabled()) continue;
        if (Engine::Ref<IDamageable> victim = collider->GetComponent<IDamageable>())
            victim->TakeDamage(damage);
    }

    if (burnFx) burnFx->Stop();
    if (explosionFx) explosionFx->Play();
    if (auto cameras = Brackwater::Manager::CameraManager::InstanceIfPresent())
        cameras->ShakeCamera(0.5f, 0.5f, 0.3f);
    Brackwater::Manager::HapticManager::Explosion();
    Brackwater::Manager::SoundManager::Play(Brackwater::Settings::SoundCue::BarrelBlast,
                                            GetTransform().Position());
}

} // namespace Tarnfield::Damageable
