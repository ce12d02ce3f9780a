/*
 * Binds the members of both settings assets to content names, which match the member names.
 */
#include "Brackwater/Settings/GameSettings.h"
#include "Brackwater/Settings/PlayerSettings.h"
#include "Engine/Content/Fields.h"

namespace Brackwater::Settings {

void GameSettings::RegisterFields(Engine::Fields<GameSettings>& fields) {
    // FXPlayer is a record with an entry of its own in RegisterTypes, so its inner fields are not
    // listed here.
    fields.Field("confetti", &GameSettings::confetti);
}

// A new tuning value needs a line here as well as its member and getter.
void PlayerSettings::RegisterFields(Engine::Fields<PlayerSettings>& fields) {
    fields.Field("defaultSpeed", &PlayerSettings::defaultSpeed);
    fields.Field("movementSensitivity", &PlayerSettings::movementSensitivity);
    fields.Field("rotationSensitivity", &PlayerSettings::rotationSensitivity);
    fields.Field("localPositionXBorder", &PlayerSettings::localPositionXBorder);
    fields.Field("localRotationYBorder", &PlayerSettings::localRotationYBorder);
    fields.Field("defaultRotationTweenSpeed", &PlayerSettings::defaultRotationTweenSpeed);
}

} // namespace Brackwater::Settings
