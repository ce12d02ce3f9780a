// Game-wide settings asset, held by the game manager.
#pragma once

#include "Brackwater/Utility/FXPlayer.h"
#include "Engine/Content/Asset.h"

namespace Brackwater::Settings {

class GameSettings : public Engine::Asset {
public:
    Utility::FXPlayer confetti;

    const Utility::FXPlayer& Confetti() const { return confetti; }

    static void RegisterFields(Engine::Fields<GameSettings>& fields);
};

} // namespace Brackwater::Settings
