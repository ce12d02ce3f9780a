#include "Brackwater/Manager/GameModeManager.h"

#include <fmt/format.h>
#include <stdexcept>

#include "Brackwater/Manager/ActionMode.h"
#include "Brackwater/Manager/LevelManager.h"
#include "Brackwater/Manager/UIManager.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"

namespace Brackwater::Manager {

void GameModeManager::RegisterFields(Engine::Fields<GameModeManager>& fields) {
    fields.Field("dontDestroyOnLoad", &GameModeManager::dontDestroyOnLoad)
        .Help("kept from authored scenes; the game never replaces its one scene, so it changes nothing");
}

void GameModeManager::OnEnable() {
    LevelManager::OnLevelLoaded->Subscribe(this, &GameModeManager::UpdateGameModes);
}

void GameModeManager::OnDisable() {
    LevelManager::OnLevelLoaded->Unsubscribe(this, &GameModeManager::UpdateGameModes);
}

void GameModeManager::UpdateGameModes() {
    // A level without a Level component is loaded all the same; it has no modes.
    const Engine::Ref<Level>& level = *LevelManager::CurrentLevel;
    _gameModes = level ? level->GameModes() : std::vector<Engine::Ref<GameModeBase>>{};

    for (const auto& mode : _gameModes)
        if (mode) Engine::Log::Info("Game Mode founded : " + mode->GetSceneObject().Name(), mode.Get());

    Engine::Ref<GameModeBase> chosen;
    if (_gameModes.size() <= 1) {
        if (!_gameModes.empty()) chosen = _gameModes.front();
    } else {
        for (const auto& mode : _gameModes)
            if (mode && mode->IsDefault()) {
                chosen = mode;
                break;
            }
    }
    // The red lines here are plain log lines: their colour is markup for the console, not an error level.
    if (!chosen) {
        Engine::Log::Info("<color=red>There is not any default mode! Set one of them default!</color>", this);
        return;
    }

    // A level that opens straight into play has no home screen to wait on.
    if (GameModeType::Of<ActionMode>().Matches(*chosen))
        if (auto screens = UIManager::InstanceIfPresent(); screens && screens->homeUI)
            screens->homeUI->Hide();
    SetGameMode(GameModeType::Of(*chosen));
}

void GameModeManager::SetGameMode(const GameModeType& gameModeType) {
    if (!gameModeType) throw std::invalid_argument("Game Mode is null!");
    if (!gameModeType.IsGameMode())
        throw std::invalid_argument(
            fmt::format("{0} not inherits from GameModeBase", gameModeType.FullName()));

    Engine::Ref<GameModeBase> found;
    for (const auto& mode : _gameModes)
        if (mode && gameModeType.Matches(*mode)) {
            found = mode;
            break;
        }
    if (!found) {
        Engine::Log::Info(fmt::format("<color=red>{0} could not get found!</color>", gameModeType.FullName()),
                          this);
        return;
    }

    if (_currentGameMode) _currentGameMode->Deactivate();
    found->Activate();
    _currentGameMode = found;
    OnGameModeChanged->Raise(gameModeType);
    Engine::Log::Info(fmt::format("<color=green>New Game Mode: {0}</color>", gameModeType.FullName()), this);
}

} // namespace Brackwater::Manager
