/*
 * Slides the hand between its authored x and the point's x in an endless back-and-forth tween. The
 * start position is stored once at creation, since the hand may be anywhere along the slide when
 * the hint is disabled.
 */
#include "Brackwater/UI/Tutorial/SlideTutorial.h"

#include "Engine/Content/Fields.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Tween/Tweens.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/UITweens.h"

namespace Brackwater::UI::Tutorial {

void SlideTutorial::RegisterFields(Engine::Fields<SlideTutorial>& fields) {
    fields.Field("hand", &SlideTutorial::hand);
    fields.Field("point", &SlideTutorial::point);
    fields.Field("duration", &SlideTutorial::duration);
}

void SlideTutorial::OnCreate() {
    _initHandPos = hand->AnchoredPosition();
}

void SlideTutorial::OnEnable() {
    Engine::UITweens::AnchorPosX(*hand, point->AnchoredPosition().x, duration, false)
        .SetEase(Engine::Ease::Linear)
        .SetLoops(-1, Engine::LoopType::Yoyo);
}

void SlideTutorial::OnDisable() {
    if (!hand) return;
    // Killed before the reset, or the endless tween would overwrite the restored position.
    Engine::Tweens::Kill(hand->GetSceneObject());
    hand->SetAnchoredPosition(_initHandPos);
}

} // namespace Brackwater::UI::Tutorial
