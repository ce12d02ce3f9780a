#include "Brackwater/UI/Tutorial/SlideTutorial.h"

#include "Engine/Content/Fields.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Tween/Tweens.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/UITweens.h"

namespace Brackwater::UI::Tutorial {

void SlideTutorial::RegisterFields(Engine::Fields<SlideTutorial>& fields) {
    fields.Field("hand", &SlideTutorial::hand).Help("the hand that slides to the point and back");
    fields.Field("point", &SlideTutorial::point).Help("the far end of the slide; only its anchored x counts");
    fields.Field("duration", &SlideTutorial::duration).Help("seconds for one way");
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
