#include "Tarnfield/Player/AnimatorController.h"

#include "Brackwater/Manager/AnimatorParameters.h"
#include "Brackwater/Manager/LevelManager.h"
#include "Tarnfield/Player/PlayerHealthController.h"

namespace Tarnfield::Player {

using Brackwater::Manager::AnimatorParameters;
using Brackwater::Manager::LevelManager;

Engine::Ref<Engine::Animator> AnimatorController::Animator() const {
    if (!_animator) _animator = GetComponentInChildren<Engine::Animator>();
    return _animator;
}

void AnimatorController::OnEnable() {
    LevelManager::OnLevelLoaded->Subscribe(this, &AnimatorController::OnLevelLoaded);
    PlayerHealthController::OnPlayerDied->Subscribe(this, &AnimatorController::OnPlayerDied);
}

void AnimatorController::OnDisable() {
    LevelManager::OnLevelLoaded->Unsubscribe(this, &AnimatorController::OnLevelLoaded);
    PlayerHealthController::OnPlayerDied->Unsubscribe(this, &AnimatorController::OnPlayerDied);
}

void AnimatorController::OnLevelLoaded() {
    if (auto animator = Animator()) animator->SetBool(AnimatorParameters::Bools::IsDead, false);
}

void AnimatorController::OnPlayerDied() {
    if (auto animator = Animator()) animator->SetBool(AnimatorParameters::Bools::IsDead, true);
}

} // namespace Tarnfield::Player
