#include "Tarnfield/FinishArea.h"

#include "Brackwater/Manager/HapticManager.h"
#include "Brackwater/Manager/SoundManager.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Tween/Tweens.h"

namespace Tarnfield {

namespace {
constexpr float BobDistance = -2.0f;
constexpr float AnimationDuration = 0.8f;
} // namespace

void FinishArea::RegisterFields(Engine::Fields<FinishArea>& fields) {
    fields.Field("finishObjects", &FinishArea::finishObjects).Help("shown only while the area is open");
    fields.Field("bridge", &FinishArea::bridge).Help("the way to the finish, shown once it opens");
    fields.Field("arrow", &FinishArea::arrow).Help("bobs over the area while it is open");
    fields.Field("finishImage", &FinishArea::finishImage)
        .Help("the marker that pulses while the area is open");
    fields.Field("finishPoint", &FinishArea::finishPoint).Help("where the player ends the level");
}

void FinishArea::OnCreate() {
    _collider = GetComponent<Engine::Collider>();
    // The collider has to be fetched first, since Deactivate can switch it off only through that
    // reference.
    Deactivate();
    if (bridge) bridge->SetActive(false);
}

void FinishArea::Activate() {
    if (_isActive) return;
    _isActive = true;
    if (_collider) _collider->SetEnabled(true);
    if (finishObjects) finishObjects->SetActive(true);
    if (bridge) bridge->SetActive(true);
    if (arrow)
        Engine::Tweens::LocalMoveY(*arrow, BobDistance, AnimationDuration)
            .SetRelative()
            .SetEase(Engine::Ease::InOutSine)
            .SetLoops(-1, Engine::LoopType::Yoyo);
    if (finishImage)
        Engine::Tweens::Scale(*finishImage, Engine::Vector3(1.0f), AnimationDuration)
            .SetEase(Engine::Ease::InOutSine)
            .SetLoops(-1, Engine::LoopType::Yoyo);
    Brackwater::Manager::HapticManager::Finish();
    Brackwater::Manager::SoundManager::Play(Brackwater::Settings::SoundCue::FinishOpening);
}

void FinishArea::Deactivate() {
    _isActive = false;
    if (_collider) _collider->SetEnabled(false);
    if (finishObjects) finishObjects->SetActive(false);
    if (arrow) Engine::Tweens::Kill(*arrow);
    if (finishImage) Engine::Tweens::Kill(*finishImage);
}

Engine::Vector3 FinishArea::FinishPosition() const {
    return finishPoint ? finishPoint->Position() : GetTransform().Position();
}

} // namespace Tarnfield
