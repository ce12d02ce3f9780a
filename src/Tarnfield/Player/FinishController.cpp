#include "Tarnfield/Player/FinishController.h"

#include "Brackwater/Manager/LevelManager.h"
#include "Brackwater/Manager/TransitionManager.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Math.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Tween/Tweens.h"
#include "Tarnfield/FinishArea.h"

namespace Tarnfield::Player {

using Brackwater::Manager::LevelManager;
using Brackwater::Manager::TransitionManager;

void FinishController::OnOverlapBegin(Engine::Collider& other) {
    Engine::Ref<FinishArea> finishArea = other.GetSceneObject().GetComponent<FinishArea>();
    if (!finishArea) return;
    // Its trigger goes off with it, so the run-out starts once.
    finishArea->Deactivate();
    const Engine::Vector3 finishPosition = finishArea->FinishPosition();
    Engine::Transform& transform = GetTransform();
    Engine::Tweens::Move(transform, finishPosition, RunDuration);
    Engine::Tweens::LookAt(transform, finishPosition, TurnDuration, Engine::AxisConstraint::None,
                           Engine::Math::Up);
    LevelManager::StopLevel(true);
    TransitionManager::StartOrRun(
        [] {
            if (auto levels = LevelManager::Instance()) levels->LoadLevel(true);
        },
        FadeOutDuration, FadeInDuration, FadeInDelay);
}

} // namespace Tarnfield::Player
