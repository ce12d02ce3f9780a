#include "Tarnfield/Player/PlayerHealthController.h"

#include <algorithm>
#include <limits>

#include "Brackwater/Manager/CameraManager.h"
#include "Brackwater/Manager/HapticManager.h"
#include "Brackwater/Manager/LevelManager.h"
#include "Brackwater/Manager/SoundManager.h"
#include "Brackwater/Utility/HealthBar.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"
#include "Tarnfield/Collectable/HealBox.h"
#include "Tarnfield/Damageable/Enemy/EnemyBase.h"
#include "Tarnfield/Player/PlayerWrapper.h"

namespace Tarnfield::Player {

using Brackwater::Manager::HapticManager;
using Brackwater::Manager::LevelManager;

void PlayerHealthController::RegisterFields(Engine::Fields<PlayerHealthController>& fields) {
    fields.Field("initialHealth", &PlayerHealthController::initialHealth)
        .Range(1, std::numeric_limits<int32_t>::max())
        .Help("health at the start of every level, and the most it can be");
    fields.Field("shakeOnHit", &PlayerHealthController::shakeOnHit).Help("each hit taken shakes the camera");
    fields.Field("hitShakeAmplitude", &PlayerHealthController::hitShakeAmplitude)
        .Range(0, 10)
        .Help("the shake's noise amplitude");
    fields.Field("hitShakeFrequency", &PlayerHealthController::hitShakeFrequency)
        .Range(0, 10)
        .Help("the shake's noise frequency");
    fields.Field("hitShakeDuration", &PlayerHealthController::hitShakeDuration)
        .Range(0, 10)
        .Help("seconds of game time the shake lasts");
}

void PlayerHealthController::OnCreate() {
    _collider = GetComponent<Engine::Collider>();
    // The bar may be hidden until the first level load shows it.
    _healthBar = GetComponentInChildren<Brackwater::Utility::HealthBar>(true);
}

void PlayerHealthController::OnEnable() {
    LevelManager::OnLevelLoaded->Subscribe(this, &PlayerHealthController::OnLevelLoaded);
    Shop::BuyHealthButton::OnHealthBought->Subscribe(this, &PlayerHealthController::OnHealthBought);
}

void PlayerHealthController::OnDisable() {
    LevelManager::OnLevelLoaded->Unsubscribe(this, &PlayerHealthController::OnLevelLoaded);
    Shop::BuyHealthButton::OnHealthBought->Unsubscribe(this, &PlayerHealthController::OnHealthBought);
    // Switching the object off ends the invulnerability routine before it could clear the flag; without
    // this the character would come back unhurtable for good.
    _canTakeDamage = true;
}

// Undoes what Die switched off, so a level after a death starts with the bar shown, full health
// and a collider that takes contacts again.
void PlayerHealthController::OnLevelLoaded() {
    if (auto bar = HealthBar()) bar->Activate();
    SetHealth(initialHealth);
    if (auto collider = Collider()) collider->SetEnabled(true);
}

void PlayerHealthController::OnHealthBought(Engine::Object*,
                                            const Shop::BuyHealthButton::OnHealthBoughtEventArgs& args) {
    SetHealth(static_cast<int64_t>(_health) + args.HealthAmount);
}

void PlayerHealthController::OnOverlapBegin(Engine::Collider& other) {
    if (!IsContactLive()) return;
    auto box = other.GetSceneObject().GetComponent<Collectable::HealBox>();
    // A box already taken (touched by a second collider of the character in the same step) heals once.
    if (!box || !box->Collect()) return;
    SetHealth(static_cast<int64_t>(_health) + box->HealAmount());
}

void PlayerHealthController::OnOverlapStay(Engine::Collider& other) {
    if (!IsContactLive()) return;
    if (auto enemy = other.GetSceneObject().GetComponent<Damageable::Enemy::EnemyBase>())
        TakeDamage(enemy->DamageAmount());
}

// Without a cached collider the contact counts as live, since there is no enabled state to go by.
bool PlayerHealthController::IsContactLive() const {
    return !_collider || _collider->Enabled();
}

// With initialHealth 100, health 80 and a heal of 50, the sum 130 is stored as 100; health 5 and a
// hit of 20 store -15.
void PlayerHealthController::SetHealth(int64_t health) {
    // Worked out in 64 bits so a large heal or hit cannot wrap around; the floor only keeps it in range.
    health = std::clamp<int64_t>(health, std::numeric_limits<int32_t>::min(), initialHealth);
    _health = static_cast<int32_t>(health);
    if (auto bar = HealthBar()) bar->Set(_health, initialHealth);
    OnHealthChanged->Raise(_health);
}

void PlayerHealthController::TakeDamage(int32_t damage) {
    if (!_canTakeDamage) return;
    StartRoutine(Undamaged());
    SetHealth(static_cast<int64_t>(_health) - damage);
    // Before a killing hit's death switches to the failure camera: the camera of play takes the blow.
    if (shakeOnHit)
        if (auto cameras = Brackwater::Manager::CameraManager::InstanceIfPresent())
            cameras->ShakeCamera(hitShakeAmplitude, hitShakeFrequency, hitShakeDuration);
    if (_health <= 0) Die();
    HapticManager::TakeDamage();
    Brackwater::Manager::SoundManager::Play(Brackwater::Settings::SoundCue::PlayerHurt);
}

Engine::Routine PlayerHealthController::Undamaged() {
    _canTakeDamage = false;
    co_await Engine::WaitSeconds{UndamagedDuration};
    _canTakeDamage = true;
}

// The collider goes off before the level is stopped and OnPlayerDied is raised, so code reacting
// to either already finds the character out of contact.
void PlayerHealthController::Die() {
    if (auto bar = HealthBar()) bar->Deactivate();
    if (auto collider = Collider()) collider->SetEnabled(false);
    LevelManager::StopLevel(false);
    if (OnPlayerDied->HasSubscribers()) OnPlayerDied->Raise();
}

// The search has to take in inactive objects, because Die hides the bar and OnLevelLoaded must
// still find it to show it again.
Engine::Ref<Brackwater::Utility::HealthBar> PlayerHealthController::HealthBar() {
    if (!_healthBar) _healthBar = GetComponentInChildren<Brackwater::Utility::HealthBar>(true);
    return _healthBar;
}

Engine::Ref<Engine::Collider> PlayerHealthController::Collider() {
    if (!_collider) _collider = GetComponent<Engine::Collider>();
    return _collider;
}

} // namespace Tarnfield::Player
