#include "Brackwater/Settings/GameSettings.h"
#include "Brackwater/Settings/PlayerSettings.h"
#include "Engine/Content/Fields.h"

namespace Brackwater::Settings {

void GameSettings::RegisterFields(Engine::Fields<GameSettings>& fields) {
    fields.Field("confetti", &GameSettings::confetti)
        .Help("the confetti effect a confetti spot bursts when a level is won");
}

void PlayerSettings::RegisterFields(Engine::Fields<PlayerSettings>& fields) {
    fields.Field("defaultSpeed", &PlayerSettings::defaultSpeed)
        .Help("a shared default speed; unread by the game, whose movement has its own tuning");
    fields.Field("movementSensitivity", &PlayerSettings::movementSensitivity)
        .Help("a shared movement sensitivity; unread by the game, whose movement has its own tuning");
    fields.Field("rotationSensitivity", &PlayerSettings::rotationSensitivity)
        .Help("a shared rotation sensitivity; unread by the game, whose movement has its own tuning");
    fields.Field("localPositionXBorder", &PlayerSettings::localPositionXBorder)
        .Help("a shared sideways position limit; unread by the game, whose movement has its own tuning");
    fields.Field("localRotationYBorder", &PlayerSettings::localRotationYBorder)
        .Help("a shared turn limit about Y; unread by the game, whose movement has its own tuning");
    fields.Field("defaultRotationTweenSpeed", &PlayerSettings::defaultRotationTweenSpeed)
        .Help("a shared turning tween speed; unread by the game, whose movement has its own tuning");
}

} // namespace Brackwater::Settings
