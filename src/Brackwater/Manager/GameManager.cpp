/*
 * Exposes the game manager's fields to the content system, sets the target frame rate on creation
 * and serves the settings and joystick through static getters. Each getter looks the singleton up
 * on every call and copies the reference out of it.
 */
#include "Brackwater/Manager/GameManager.h"

#include "Engine/Content/Fields.h"
#include "Engine/Core/Time.h"
#include "Engine/UI/Joystick.h"

namespace Brackwater::Manager {

void GameManager::RegisterFields(Engine::Fields<GameManager>& fields) {
    fields.Field("dontDestroyOnLoad", &GameManager::dontDestroyOnLoad);
    fields.Field("gameSettings", &GameManager::gameSettings);
    fields.Field("playerSettings", &GameManager::playerSettings);
    fields.Field("joystick", &GameManager::joystick);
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
