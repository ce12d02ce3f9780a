/*
 * Caches the level index in memory and writes every change straight through to the preferences
 * store, so reads after creation do not touch the store.
 */
#include "Brackwater/Manager/PrefsManager.h"

#include "Engine/Content/Fields.h"
#include "Engine/Services/Prefs.h"

namespace Brackwater::Manager {

void PrefsManager::RegisterFields(Engine::Fields<PrefsManager>& fields) {
    fields.Field("dontDestroyOnLoad", &PrefsManager::dontDestroyOnLoad);
}

void PrefsManager::OnCreate() {
    MonoSingleton::OnCreate();
    // With nothing stored yet, the index starts at 0, the first level.
    levelIndex = Engine::Prefs::GetInt(LevelIndexKey, 0);
}

void PrefsManager::SetLevelIndex(int32_t index) {
    levelIndex = index;
    Engine::Prefs::SetInt(LevelIndexKey, levelIndex);
}

} // namespace Brackwater::Manager
