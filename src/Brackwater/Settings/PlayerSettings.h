// Player tuning asset, held by the game manager. The movement components carry their own tuning; this
// asset is there for content that wants one shared set of values.
#pragma once

#include "Engine/Content/Asset.h"

namespace Brackwater::Settings {

class PlayerSettings : public Engine::Asset {
public:
    float defaultSpeed = 0;
    float movementSensitivity = 0;
    float rotationSensitivity = 0;
    float localPositionXBorder = 0;
    float localRotationYBorder = 0;
    float defaultRotationTweenSpeed = 0;

    float DefaultSpeed() const { return defaultSpeed; }
    float MovementSensitivity() const { return movementSensitivity; }
    float RotationSensitivity() const { return rotationSensitivity; }
    float LocalPositionXBorder() const { return localPositionXBorder; }
    float LocalRotationYBorder() const { return localRotationYBorder; }
    float DefaultRotationTweenSpeed() const { return defaultRotationTweenSpeed; }

    static void RegisterFields(Engine::Fields<PlayerSettings>& fields);
};

} // namespace Brackwater::Settings
