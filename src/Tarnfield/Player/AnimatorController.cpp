#include "Tarnfield/Player/AnimatorController.h"

#include "Brackwater/Manager/AnimatorParameters.h"
#include "Brackwater/Manager/LevelManager.h"

namespace Tarnfield::Player {

using Brackwater::Manager::AnimatorParameters;
using Brackwater::Manager::LevelManager;

Engine::Ref<Engine::Animator> AnimatorController::Animator() const {
    if (!_animator) _animator = GetComponentInChildren<Engine::Animator>();
    return _animator;
}

void AnimatorController::OnEnable() {
    LevelManager::OnLevelLoaded->Subscribe(this, &AnimatorController::OnLevelLoaded);
    // OnPlayerDied subscribes to the health controller's class-wide death event once that controller exists.
}

void AnimatorController::OnDisable() {
    LevelManager::OnLevelLoaded->Unsubscribe(this, &AnimatorController::OnLevelLoaded);
    // OnPlayerDied unsubscribes here together with its subscription above.
}

void AnimatorController::OnLevelLoaded() {
    if (auto animator = Animator()) animator->SetBool(AnimatorParameters::Bools::IsDead, false);
}

void AnimatorController::OnPlayerDied() {
    if (auto animator = Animator()) animator->SetBool(AnimatorParameters::Bools::IsDead, true);
}

} // namespace Tarnfield::Player
