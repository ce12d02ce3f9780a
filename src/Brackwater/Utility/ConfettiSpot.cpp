#include "Brackwater/Utility/ConfettiSpot.h"

#include "Brackwater/Manager/GameManager.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/Transform.h"

namespace Brackwater::Utility {

void ConfettiSpot::RegisterFields(Engine::Fields<ConfettiSpot>& fields) {
    fields.Field("target", &ConfettiSpot::target)
        .Help("the object the confetti bursts at; this object when empty");
    fields.Operation("PlayConfetti", &ConfettiSpot::PlayConfetti);
}

void ConfettiSpot::PlayConfetti() {
    auto settings = Manager::GameManager::GameSettings();
    if (!settings) return;
    const Engine::Transform& spot = target ? *target : GetTransform();
    settings->Confetti().PlayFX(spot.Position());
}

} // namespace Brackwater::Utility
