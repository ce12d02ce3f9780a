#include "Tarnfield/WeaponBase.h"

#include "Brackwater/Manager/HapticManager.h"
#include "Brackwater/Manager/SoundManager.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"

namespace Tarnfield {

void WeaponBase::RegisterFields(Engine::Fields<WeaponBase>& fields) {
    fields.Field("data", &WeaponBase::data).Help("the weapon's settings: range, fire rate, wheel entry");
}

void WeaponBase::FireIfPossible(const Engine::Vector3& targetPos) {
    if (!CanFire()) return;
    if (!Fire(targetPos)) return;
    _lastFireTime = Engine::Time::Now();
    Brackwater::Manager::HapticManager::Fire();
    Brackwater::Manager::SoundManager::Weapon(data->WeaponKey(), GetTransform().Position());
}

void WeaponBase::Activate() {
    if (data) data->ButtonInfo().MakeUnselectable();
    GetSceneObject().SetActive(true);
}

void WeaponBase::Deactivate() {
    if (data) data->ButtonInfo().MakeSelectable();
    GetSceneObject().SetActive(false);
}

void WeaponBase::Initialize() {
    Engine::Log::Info("Weapon Initialized! : " + GetSceneObject().Name(), this);
}

bool WeaponBase::CanFire() const {
    // Without its settings a weapon has no fire rate, so it never fires.
    if (!data) return false;
    // At 4 shots per second the period is 0.25 s, so after a shot at 10.0 the next may come from
    // 10.25 on.
    return Engine::Time::Now() >= _lastFireTime + 1.0 / data->FireRate();
}

} // namespace Tarnfield
