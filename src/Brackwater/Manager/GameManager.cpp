#include "Brackwater/Manager/GameManager.h"

#include "Engine/Content/Fields.h"
#include "Engine/Core/Time.h"
#include "Engine/UI/Joystick.h"

namespace Brackwater::Manager {

void GameManager::RegisterFields(Engine::Fields<GameManager>& fields) {
    fields.Field("dontDestroyOnLoad", &GameManager::dontDestroyOnLoad)
        .Help("kept from authored scenes; the game never replaces its one scene, so it changes nothing");
    fields.Field("gameSettings", &GameManager::gameSettings)
        .Help("the game-wide settings asset (the confetti) the game manager hands out");
    fields.Field("playerSettings", &GameManager::playerSettings)
        .Help("the shared player tuning asset the game manager hands out");
    fields.Field("joystick", &GameManager::joystick)
        .Help("the on-screen joystick the game manager hands out");
}

void GameManager::OnCreate() {
    MonoSingleton::OnCreate();
    Engine::Time::SetTargetFrameRate(TargetFrameRate);
}

Engine::AssetRef<Settings::GameSettings> GameManager::GameSettings() {
    auto instance = Instance();
    // An empty reference comes back both when there is no instance and when the field was never
    // filled, so the caller has to test it before use.
    return instance ? instance->gameSettings : Engine::AssetRef<Settings::GameSettings>();
}

Engine::AssetRef<Settings::PlayerSettings> GameManager::PlayerSettings() {
    auto instance = Instance();
    return instance ? instance->playerSettings : Engine::AssetRef<Settings::PlayerSettings>();
}

Engine::Ref<Engine::Joystick> GameManager::Joystick() {
    auto instance = Instance();
    return instance ? instance->joystick : Engine::Ref<Engine::Joystick>();
}

} // namespace Brackwater::Manager
