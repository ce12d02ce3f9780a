#include "Brackwater/Manager/PrefsManager.h"

#include <string>

#include "Engine/Content/Fields.h"
#include "Engine/Core/Log.h"
#include "Engine/Services/Prefs.h"

namespace Brackwater::Manager {

void PrefsManager::RegisterFields(Engine::Fields<PrefsManager>& fields) {
    fields.Field("dontDestroyOnLoad", &PrefsManager::dontDestroyOnLoad)
        .Help("kept from authored scenes; the game never replaces its one scene, so it changes nothing");
}

void PrefsManager::OnCreate() {
    MonoSingleton::OnCreate();
    levelIndex = Engine::Prefs::GetInt(LevelIndexKey, 0);
    // No level has a negative index: such a value is damage (another tool, a bad edit), and playing it would
    // name a "Level 0" or worse. Play starts over from the first level and the store is mended.
    if (levelIndex < 0) {
        Engine::Log::Warning("The stored level index " + std::to_string(levelIndex) +
                                 " is negative; playing from the first level and storing 0.",
                             this);
        SetLevelIndex(0);
    }
}

void PrefsManager::StoreLevelWon() const {
    Engine::Prefs::SetInt(LevelIndexKey, Next(levelIndex));
}

void PrefsManager::SetLevelIndex(int32_t index) {
    levelIndex = index;
    Engine::Prefs::SetInt(LevelIndexKey, levelIndex);
}

} // namespace Brackwater::Manager
