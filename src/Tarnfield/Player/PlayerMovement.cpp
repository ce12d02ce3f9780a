#include "Tarnfield/Player/PlayerMovement.h"

#include <algorithm>
#include <cmath>

#include "Brackwater/Manager/ActionMode.h"
#include "Brackwater/Manager/AnimatorParameters.h"
#include "Brackwater/Manager/GameManager.h"
#include "Brackwater/Manager/GameModeManager.h"
#include "Brackwater/Manager/LevelManager.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Math.h"
#include "Engine/Tween/Tweens.h"
#include "Engine/UI/RadialMenu.h"
#include "Tarnfield/Player/WeaponMenuController.h"

namespace Tarnfield::Player {

using Brackwater::Manager::ActionMode;
using Brackwater::Manager::AnimatorParameters;
using Brackwater::Manager::GameManager;
using Brackwater::Manager::GameModeManager;
using Brackwater::Manager::GameModeType;
using Brackwater::Manager::LevelManager;

namespace {
// Seconds for one turn toward the travel direction. As another turn starts on each step with the
// joystick deflected, it sets how quickly the facing follows the stick.
constexpr float TurnDuration = 0.2f;
} // namespace

void PlayerMovement::RegisterFields(Engine::Fields<PlayerMovement>& fields) {
    fields.Field("maxSpeed", &PlayerMovement::maxSpeed)
        .Help("world units a second at full joystick deflection");
}

void PlayerMovement::OnCreate() {
    _rigidbody = GetComponent<Engine::Rigidbody>();
    _playerWrapper = GetComponent<PlayerWrapper>();
    Animator();
    _joystick = GameManager::Joystick();
}

// These three follow the component's enabled state, so a subscription added here needs its
// counterpart in OnDisable.
void PlayerMovement::OnEnable() {
    LevelManager::OnLevelLoaded->Subscribe(this, &PlayerMovement::OnLevelLoaded);
    LevelManager::OnLevelStopped->Subscribe(this, &PlayerMovement::OnLevelStopped);
    GameModeManager::OnGameModeChanged->Subscribe(this, &PlayerMovement::OnGameModeChanged);
}

void PlayerMovement::OnDisable() {
    LevelManager::OnLevelLoaded->Unsubscribe(this, &PlayerMovement::OnLevelLoaded);
    LevelManager::OnLevelStopped->Unsubscribe(this, &PlayerMovement::OnLevelStopped);
    GameModeManager::OnGameModeChanged->Unsubscribe(this, &PlayerMovement::OnGameModeChanged);
}

// The menu is looked up only this once. If there is none on the first frame, _canMove simply stays
// true.
void PlayerMovement::OnFirstFrame() {
    // For good: the character freezes while the wheel is open, whatever happens to the level.
    if (Engine::Ref<Engine::RadialMenu> menu = WeaponMenuController::WeaponMenu()) {
        menu->OnOpened.Subscribe(this, &PlayerMovement::OnWeaponMenuEnabled);
        menu->OnClosed.Subscribe(this, &PlayerMovement::OnWeaponMenuDisabled);
    }
}

void PlayerMovement::OnPhysicsStep() {
    // Returning here leaves the body's last velocity untouched; for a stopped level OnLevelStopped
    // sets it to zero.
    if (!GameManager::IsPlaying() || !_canMove) return;
    Engine::Rigidbody* body = Body();
    if (!body) return;

    Engine::Joystick* joystick = Joystick();
    const Engine::Vector2 d = joystick ? joystick->Direction() : Engine::Vector2(0.0f);
    // Joystick x becomes world X and joystick y becomes world Z, so (0.6, 0.8) at maxSpeed 3 gives
    // (1.8, 0, 2.4). The vertical part is overwritten with zero on each such step, so no falling
    // speed builds up.
    body->SetVelocity(Engine::Vector3(d.x * maxSpeed, 0.0f, d.y * maxSpeed));

    const Engine::Vector3 m(d.x, 0.0f, d.y);
    const float squaredLength = Engine::Math::Dot(m, m);
    Engine::Animator* animator = Animator();
    // A direction this short gives no usable heading, so the character keeps its facing and only
    // the walking flag is cleared.
    if (squaredLength < Engine::Math::ZeroSquaredLength) {
        if (animator) animator->SetBool(AnimatorParameters::Bools::IsWalking, false);
    } else {
        // A new turn every step, started from wherever the earlier ones have got to.
        Engine::Tweens::Rotate(GetTransform(), Engine::Math::LookRotation(m, Engine::Math::Up), TurnDuration);
        if (animator) {
            animator->SetBool(AnimatorParameters::Bools::IsWalking, true);
            // The animation speed grows with the deflection but has a floor, which takes over
            // below half deflection. At maxSpeed 3 a length of 1 gives 0.6, while 0.25 would give
            // 0.15 and is raised to 0.3.
            animator->SetFloat(AnimatorParameters::Floats::WalkingSpeed,
                               std::max(maxSpeed / 10.0f, std::sqrt(squaredLength) * (maxSpeed / 5.0f)));
        }
    }
    // While the fire controller reports IsFiring, every tween on the transform is stopped here without
    // completing, so the facing it gives the character stays.
    if (_playerWrapper)
        if (auto fireController = _playerWrapper->FireController();
            fireController && fireController->IsFiring())
            Engine::Tweens::Kill(GetTransform());
}

void PlayerMovement::OnLevelLoaded() {
    ResetToOrigin();
}

// Play starts where a level load leaves the character, whatever it did in the shop.
void PlayerMovement::OnGameModeChanged(Brackwater::Manager::GameModeType gameModeType) {
    if (gameModeType == GameModeType::Of<ActionMode>()) ResetToOrigin();
}

// A win leaves the walking animation on for the run to the finish point; a failed level leaves the
// character standing.
void PlayerMovement::OnLevelStopped(bool isSuccess) {
    if (Engine::Joystick* joystick = Joystick()) joystick->Release();
    if (Engine::Rigidbody* body = Body()) body->SetVelocity(Engine::Vector3(0.0f));
    if (Engine::Animator* animator = Animator())
        animator->SetBool(AnimatorParameters::Bools::IsWalking, isSuccess);
}

void PlayerMovement::ResetToOrigin() {
    // Has to come before the new pose: a tween still running, such as the finish run's, would
    // otherwise move the character away from the origin again.
    Engine::Tweens::Kill(GetTransform());
    GetTransform().SetPositionAndRotation(Engine::Vector3(0.0f), Engine::Quaternion(1, 0, 0, 0));
}

Engine::Rigidbody* PlayerMovement::Body() {
    if (!_rigidbody) _rigidbody = GetComponent<Engine::Rigidbody>();
    return _rigidbody.Get();
}

// Goes through the wrapper to its animator controller, and does so only while no animator is
// cached. The result is null when a link of that chain is missing, and the next call tries again.
Engine::Animator* PlayerMovement::Animator() {
    if (!_animator) {
        if (!_playerWrapper) _playerWrapper = GetComponent<PlayerWrapper>();
        if (_playerWrapper)
            if (auto controller = _playerWrapper->AnimatorController()) _animator = controller->Animator();
    }
    return _animator.Get();
}

Engine::Joystick* PlayerMovement::Joystick() {
    if (!_joystick) _joystick = GameManager::Joystick();
    return _joystick.Get();
}

} // namespace Tarnfield::Player
