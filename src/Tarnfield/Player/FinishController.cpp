#include "Tarnfield/Player/FinishController.h"

#include "Brackwater/Manager/LevelManager.h"
#include "Brackwater/Manager/TransitionManager.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Math.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Tween/Tweens.h"
#include "Tarnfield/FinishArea.h"

namespace Tarnfield::Player {

using Brackwater::Manager::LevelManager;
using Brackwater::Manager::TransitionManager;

void FinishController::RegisterFields(Engine::Fields<FinishController>&) {}

void FinishController::OnTriggerEnter(Engine::Collider& other) {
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
    auto loadNext = [] {
        if (auto levels = LevelManager::Instance()) levels->LoadLevel(true);
    };
    // Without the fade the next level still comes, at once, so a finished level never strands the player.
    if (auto transitions = TransitionManager::Instance())
        transitions->StartTransition(loadNext, FadeOutDuration, FadeInDuration, FadeInDelay);
    else
        loadNext();
}

} // namespace Tarnfield::Player
