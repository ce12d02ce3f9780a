// The game manager: owns the game-wide flag IsPlaying (a level is being played), fixes the frame rate and
// hands out the on-screen joystick and the two settings assets.
#pragma once

#include "Brackwater/Settings/GameSettings.h"
#include "Brackwater/Settings/PlayerSettings.h"
#include "Brackwater/Utility/MonoSingleton.h"
#include "Engine/Content/AssetRef.h"

namespace Engine {
class Joystick;
}

namespace Brackwater::Manager {

class GameManager : public Utility::MonoSingleton<GameManager> {
public:
    static constexpr int TargetFrameRate = 60;

    Engine::AssetRef<Settings::GameSettings> gameSettings;
    Engine::AssetRef<Settings::PlayerSettings> playerSettings;
    Engine::Ref<Engine::Joystick> joystick;

    // True from the start of a level until it stops. Written only by the level start and stop.
    static bool IsPlaying() { return *_isPlaying; }
    static void SetIsPlaying(bool playing) { *_isPlaying = playing; }

    static Engine::AssetRef<Settings::GameSettings> GameSettings();
    static Engine::AssetRef<Settings::PlayerSettings> PlayerSettings();
    static Engine::Ref<Engine::Joystick> Joystick();

    static void RegisterFields(Engine::Fields<GameManager>& fields);

protected:
    void OnCreate() override;

private:
    static inline Engine::ClassWide<bool> _isPlaying;
};

} // namespace Brackwater::Manager
