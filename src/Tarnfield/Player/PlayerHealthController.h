// The player character's health: enemies in trigger contact hurt it, at most once per second of game time,
// health boxes heal it up to its starting health, and at zero it dies, failing the level.
#pragma once

#include <cstdint>

#include "Engine/Core/ClassWide.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/Requires.h"
#include "Engine/Core/Routine.h"
#include "Tarnfield/Shop/BuyHealthButton.h"

namespace Engine {
class Collider;
template <class T> class Fields;
} // namespace Engine

namespace Brackwater::Utility {
class HealthBar;
}

namespace Tarnfield::Player {

class PlayerWrapper;

class PlayerHealthController : public Engine::Component {
public:
    // The collider is scene content too: the engine cannot add "any collider", only one concrete kind.
    using Requires = Engine::Requires<PlayerWrapper>;

    // How long one hit protects the character against every enemy, in seconds of game time.
    static constexpr float UndamagedDuration = 1.0f;

    static inline Engine::ClassWide<Engine::Event<>> OnPlayerDied;
    // Raised with the new health after every assignment; the shop's health button follows it.
    static inline Engine::ClassWide<Engine::Event<int32_t>> OnHealthChanged;

    static void RegisterFields(Engine::Fields<PlayerHealthController>& fields);

    int32_t Health() const { return _health; }
    int32_t InitialHealth() const { return initialHealth; }

    // Each hit the character takes shakes the live camera briefly, when switched on: the noise gains
    // (as CameraManager.ShakeCamera takes them) and how long the shake lasts, in seconds of game time.
    bool shakeOnHit = false;
    float hitShakeAmplitude = 0.6f;
    float hitShakeFrequency = 1.5f;
    float hitShakeDuration = 0.2f;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnOverlapBegin(Engine::Collider& other) override;
    void OnOverlapStay(Engine::Collider& other) override;

    // The health at the start of every level and the upper limit of health; at least 1.
    int32_t initialHealth = 100;

    bool CanTakeDamage() const { return _canTakeDamage; }

private:
    // Stores at most initialHealth and shows it on the bar. No lower limit: the killing hit may leave
    // health below zero.
    void SetHealth(int64_t health);
    void TakeDamage(int32_t damage);
    void Die();
    Engine::Routine Undamaged();
    void OnLevelLoaded();
    // A health purchase heals like a health box, up to initialHealth; the wallet pays for it.
    void OnHealthBought(Engine::Object* sender, const Shop::BuyHealthButton::OnHealthBoughtEventArgs& args);
    // A dead character's collider is off; contacts already gathered in the step of the death are ignored.
    bool IsContactLive() const;

    // Looked for again when the cached one was destroyed.
    Engine::Ref<Brackwater::Utility::HealthBar> HealthBar();
    Engine::Ref<Engine::Collider> Collider();

    Engine::Ref<Brackwater::Utility::HealthBar> _healthBar;
    int32_t _health = 0;
    Engine::Ref<Engine::Collider> _collider;
    bool _canTakeDamage = true;
};

} // namespace Tarnfield::Player
