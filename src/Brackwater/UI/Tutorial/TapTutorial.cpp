#include "Brackwater/UI/Tutorial/TapTutorial.h"

#include "Engine/Content/Fields.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Tween/Tweens.h"
#include "Engine/UI/RectTransform.h"

namespace Brackwater::UI::Tutorial {

void TapTutorial::RegisterFields(Engine::Fields<TapTutorial>& fields) {
    fields.Field("hand", &TapTutorial::hand).Help("the hand that presses");
    fields.Field("scale", &TapTutorial::scale).Help("the hand's pressed scale, on all three axes");
    fields.Field("duration", &TapTutorial::duration).Help("seconds for one way, down or up");
}

void TapTutorial::OnCreate() {
    _initHandScale = hand->GetTransform().LocalScale();
}

void TapTutorial::OnEnable() {
    Engine::Tweens::LocalScale(hand->GetTransform(), scale, duration)
        .SetEase(Engine::Ease::Linear)
        .SetLoops(-1, Engine::LoopType::Yoyo);
}

void TapTutorial::OnDisable() {
    if (!hand) return;
    // The loop ends first, so it cannot rescale the hand after the reset.
    Engine::Tweens::Kill(hand->GetSceneObject());
    hand->GetTransform().SetLocalScale(_initHandScale);
}

} // namespace Brackwater::UI::Tutorial
