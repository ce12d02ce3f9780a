// The player character's auto-aim: every frame it picks the nearest target within the equipped weapon's
// range and drops it when an obstacle hides it (a farther target in plain view is not tried instead), turns
// the character toward the target it kept and fires; it also takes in ammunition boxes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Engine/Animation/Animator.h"
#include "Engine/Core/ClassWide.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Layers.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/Requires.h"
#include "Engine/Physics/Collider.h"
#include "Tarnfield/WeaponBase.h"

namespace Engine {
template <class T> class Fields;
}

namespace Tarnfield::Player {

class PlayerWrapper;

class FireController : public Engine::Component {
public:
    using Requires = Engine::Requires<PlayerWrapper>;

    // Size of the range query's result buffer; when more colliders overlap, only those written count.
    static constexpr int MaxTargets = 10;

    // True while there is a target; the movement stops turning the character meanwhile.
    bool IsFiring() const { return _isFiring; }
    // Raised after a weapon was put in hand, with that weapon: what shows the weapon in hand follows it at
    // once.
    static inline Engine::ClassWide<Engine::Event<WeaponBase*>> OnWeaponEquipped;

    // The weapon in hand; empty until the wheel's first selection.
    const Engine::Ref<WeaponBase>& EquippedWeapon() const { return _equippedWeapon; }
    // Every weapon the character carries, in hierarchy order, owned or not.
    const std::vector<Engine::Ref<WeaponBase>>& Weapons() const { return _weapons; }

    // Equips the first of the character's weapons that carries `selectedWeapon`.
    void OnWeaponSelected(const Engine::AssetRef<WeaponData>& selectedWeapon);

    static void RegisterFields(Engine::Fields<FireController>& fields);

    // Layers the line-of-sight ray can hit.
    Engine::LayerMask raycastLayerMask;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;
    void OnLateFrame() override;
    void OnOverlapBegin(Engine::Collider& other) override;

private:
    void OnLevelStopped(bool isSuccess);

    void SearchTarget();
    void AimAndFire();
    void SetFiring(bool isFiring);
    // Looked for again while missing: added from code, this component is created before the wrapper.
    Engine::Animator* Animator();

    Engine::Ref<WeaponBase> _equippedWeapon;
    std::vector<Engine::Ref<WeaponBase>> _weapons;
    // Made once here and never resized, so the per-frame search allocates nothing.
    std::array<Engine::Ref<Engine::Collider>, MaxTargets> _targetsInRange;
    Engine::Ref<Engine::Collider> _target;
    int32_t _targetCount = 0;
    Engine::Ref<Engine::Animator> _animator;
    Engine::Ref<PlayerWrapper> _playerWrapper;
    bool _isFiring = false;
};

} // namespace Tarnfield::Player

// The wrapper and the fire controller require each other; whoever includes one gets both complete.
#include "Tarnfield/Player/PlayerWrapper.h"
