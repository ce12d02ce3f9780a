// Brings up the level's default game mode when a level loads, switches modes on request and tells the rest
// of the game which mode became live through the class-wide OnGameModeChanged.
#pragma once

#include <vector>

#include "Brackwater/Manager/GameModeBase.h"
#include "Brackwater/Manager/GameModeType.h"
#include "Brackwater/Utility/MonoSingleton.h"
#include "Engine/Core/Event.h"

namespace Engine {
template <class T> class Fields;
}

namespace Brackwater::Manager {

class GameModeManager : public Utility::MonoSingleton<GameModeManager> {
public:
    // A mode has become live; the argument is its class.
    static inline Engine::ClassWide<Engine::Event<GameModeType>> OnGameModeChanged;

    // Makes the first mode of the current level of exactly this class live. Throws std::invalid_argument
    // for an empty type or one that is not a game mode; logs and changes nothing when the level has none.
    void SetGameMode(const GameModeType& gameModeType);

    static void RegisterFields(Engine::Fields<GameModeManager>& fields);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void UpdateGameModes();

    std::vector<Engine::Ref<GameModeBase>> _gameModes;
    // Survives a level change until replaced: the old level's mode is switched off by the next switch.
    Engine::Ref<GameModeBase> _currentGameMode;
};

} // namespace Brackwater::Manager
