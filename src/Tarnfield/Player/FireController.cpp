#include "Tarnfield/Player/FireController.h"

#include "Tarnfield/Player/WeaponMenuController.h"

#include <algorithm>
#include <limits>
#include <span>

#include "Brackwater/Manager/AnimatorParameters.h"
#include "Brackwater/Manager/GameManager.h"
#include "Brackwater/Manager/LevelManager.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Math.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/RaycastHit.h"
#include "Tarnfield/Collectable/AmmoBox.h"
#include "Tarnfield/FirearmWeaponBase.h"
#include "Tarnfield/Player/WeaponMenuController.h"

namespace Tarnfield::Player {

using Brackwater::Manager::AnimatorParameters;
using Brackwater::Manager::GameManager;
using Brackwater::Manager::LevelManager;

namespace {
// At or below this distance the target is where the character stands: the ray gets no direction.
constexpr float NoDirectionDistance = 1e-5f;
} // namespace

void FireController::RegisterFields(Engine::Fields<FireController>& fields) {
    fields.Field("raycastLayerMask", &FireController::raycastLayerMask)
        .Help("layers the line-of-sight ray can hit");
}

void FireController::OnCreate() {
    _weapons = GetComponentsInChildren<WeaponBase>(true);
    _playerWrapper = GetComponent<PlayerWrapper>();
    Animator();
}

void FireController::OnEnable() {
    LevelManager::OnLevelStopped->Subscribe(this, &FireController::OnLevelStopped);
    WeaponMenuController::OnWeaponSelected->Subscribe(this, &FireController::OnWeaponSelected);
}

void FireController::OnDisable() {
    LevelManager::OnLevelStopped->Unsubscribe(this, &FireController::OnLevelStopped);
    WeaponMenuController::OnWeaponSelected->Unsubscribe(this, &FireController::OnWeaponSelected);
}

void FireController::OnFrame() {
    SearchTarget();
}

void FireController::OnLateFrame() {
    AimAndFire();
}

void FireController::SearchTarget() {
    // Stopped play keeps the last target and IsFiring as they are; stopping the level clears them.
    if (!GameManager::IsPlaying()) return;
    _target = {};

    // Without a weapon in hand there is no range to search; the character simply has no target.
    if (!_equippedWeapon || !_equippedWeapon->Data()) {
        _targetCount = 0;
        SetFiring(false);
        return;
    }
    const WeaponData& data = *_equippedWeapon->Data();
    const Engine::Vector3 position = GetTransform().Position();

    _targetCount = Engine::Physics::OverlapSphereNonAlloc(position, data.Range(), std::span(_targetsInRange),
                                                          data.TargetLayer());

    // Strictly nearer only, so of two equally near candidates the earlier one in the buffer stays.
    float nearest = std::numeric_limits<float>::infinity();
    for (int32_t i = 0; i < _targetCount; ++i) {
        const Engine::Ref<Engine::Collider>& candidate = _targetsInRange[i];
        if (!candidate) continue;
        const Engine::Vector3 offset = candidate->GetTransform().Position() - position;
        const float squaredDistance = Engine::Math::Dot(offset, offset);
        if (squaredDistance < nearest) {
            nearest = squaredDistance;
            _target = candidate;
        }
    }

    if (_target) {
        const Engine::Vector3 offset = _target->GetTransform().Position() - position;
        const float distance = Engine::Math::Length(offset);
        const Engine::Vector3 direction =
            distance > NoDirectionDistance ? offset / distance : Engine::Vector3(0.0f);
        // From the weapon, moved sideways onto the line toward the target: the weapon in hand sits beside
        // the character's middle, and a ray along that line but beside it could pass a narrow target (a
        // barrel) and find the wall behind it. Its height and its reach forward stay the weapon's.
        Engine::Vector3 origin = _equippedWeapon->GetTransform().Position();
        const Engine::Vector3 side =
            Engine::Math::Normalized(Engine::Math::Cross(Engine::Math::Up, direction));
        origin -= side * Engine::Math::Dot(origin - position, side);
        // Only the nearest candidate is tested: hidden, it leaves the character without a target this frame.
        Engine::RaycastHit hit;
        if (Engine::Physics::Raycast(origin, direction, hit, data.Range(), raycastLayerMask) &&
            hit.collider && hit.collider->GetSceneObject().Layer() == Engine::Layers::NameToLayer("Obstacle"))
            _target = {};
    }

    SetFiring(static_cast<bool>(_target));
}

void FireController::AimAndFire() {
    if (!_target || !_equippedWeapon) return;
    Engine::Transform& transform = GetTransform();
    const Engine::Vector3 position = transform.Position();
    Engine::Vector3 aim = _target->GetTransform().Position();
    aim.y = position.y;

    // At once, about the vertical axis only: this overrides whatever turn the movement started.
    const Engine::Vector3 facing = aim - position;
    if (Engine::Math::Dot(facing, facing) > Engine::Math::ZeroSquaredLength)
        transform.SetRotation(Engine::Math::LookRotation(facing, Engine::Math::Up));
    _equippedWeapon->FireIfPossible(aim);
}

void FireController::OnWeaponSelected(const Engine::AssetRef<WeaponData>& selectedWeapon) {
    Engine::Ref<WeaponBase> found;
    for (const Engine::Ref<WeaponBase>& weapon : _weapons)
        if (weapon && selectedWeapon && weapon->Data() == selectedWeapon) {
            found = weapon;
            break;
        }
    if (!found) {
        Engine::Log::Error(
            "WeaponData could not get found! : " + (selectedWeapon ? selectedWeapon->Name() : ""), this);
        return;
    }

    Engine::Animator* animator = Animator();
    if (_equippedWeapon) {
        _equippedWeapon->Deactivate();
        if (animator && _equippedWeapon->Data())
            animator->SetBool(_equippedWeapon->Data()->AnimationParameter(), false);
    }
    _equippedWeapon = found;
    _equippedWeapon->Activate();
    if (animator) animator->SetBool(selectedWeapon->AnimationParameter(), true);
    OnWeaponEquipped->Raise(_equippedWeapon.Get());
}

void FireController::OnOverlapBegin(Engine::Collider& other) {
    auto box = other.GetSceneObject().GetComponent<Collectable::AmmoBox>();
    if (!box || !_equippedWeapon) return;
    // A melee weapon leaves the box where it is, to be collected later with a firearm in hand.
    auto* firearm = dynamic_cast<FirearmWeaponBase*>(_equippedWeapon.Get());
    if (!firearm) return;
    // A box already collected in this step (touched by two of the character's colliders) adds nothing more.
    if (!box->Collect()) return;
    const int64_t total = int64_t{firearm->Ammo()} + box->AmmoAmount();
    firearm->SetAmmo(static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max())));
}

void FireController::OnLevelStopped(bool) {
    _target = {};
    _targetCount = 0;
    SetFiring(false);
}

void FireController::SetFiring(bool isFiring) {
    _isFiring = isFiring;
    if (Engine::Animator* animator = Animator())
        animator->SetBool(AnimatorParameters::Bools::IsFiring, isFiring);
}

Engine::Animator* FireController::Animator() {
    if (!_animator) {
        if (!_playerWrapper) _playerWrapper = GetComponent<PlayerWrapper>();
        if (_playerWrapper)
            if (auto controller = _playerWrapper->AnimatorController()) _animator = controller->Animator();
    }
    return _animator.Get();
}

} // namespace Tarnfield::Player
