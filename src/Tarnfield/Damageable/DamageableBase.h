// The shared body of every damageable component: a health count given on the first frame, damage taken off
// it, and a death that switches the object's own collider off so that no weapon finds it again.
#pragma once

#include <cstdint>

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Tarnfield/Damageable/IDamageable.h"

namespace Engine {
class Collider;
template <class T> class Fields;
} // namespace Engine

namespace Tarnfield::Damageable {

class HitFeedback;

class DamageableBase : public Engine::Component, public IDamageable {
public:
    int32_t Health() const override { return _health; }
    // The health it is given on its first frame.
    int32_t InitialHealth() const { return initialHealth; }
    // No check for an earlier death here: the switched-off collider keeps weapons away from a dead object,
    // and each derived death decides what a second call may still do.
    void TakeDamage(int32_t damage) override;
    void Die() override;

    static void RegisterFields(Engine::Fields<DamageableBase>& fields);

protected:
    // Only derived classes are placed in a level.
    DamageableBase() = default;

    // Derived classes that keep the health elsewhere (an enemy with its health bar) override both.
    virtual void SetHealth(int32_t health) { _health = health; }

    void OnCreate() override;
    void OnFirstFrame() override;

    // Health given on the first frame; also the maximum an enemy's health bar shows.
    int32_t initialHealth = 1;
    Engine::Ref<Engine::Collider> _collider;

private:
    // The flash and number of a hit, when the object's content has them.
    Engine::Ref<HitFeedback> _hitFeedback;
    int32_t _health = 0;
};

} // namespace Tarnfield::Damageable
