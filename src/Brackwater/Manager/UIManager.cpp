/*
 * Gives static access to the four screens by looking up the singleton and handing back the
 * matching field. The fields are references bound from content, so an accessor's result can be
 * empty for two reasons: there is no manager, or the manager's field was left unset. Callers have
 * to check before use.
 */
#include "Brackwater/Manager/UIManager.h"

#include "Engine/Content/Fields.h"

namespace Brackwater::Manager {

void UIManager::RegisterFields(Engine::Fields<UIManager>& fields) {
    fields.Field("dontDestroyOnLoad", &UIManager::dontDestroyOnLoad);
    fields.Field("homeUI", &UIManager::homeUI);
    fields.Field("gameUI", &UIManager::gameUI);
    fields.Field("levelCompletedUI", &UIManager::levelCompletedUI);
    fields.Field("levelFailedUI", &UIManager::levelFailedUI);
}

Engine::Ref<Brackwater::UI::HomeUI> UIManager::HomeUI() {
    // Kept in a local so that one look-up serves both the check and the read.
    auto instance = Instance();
    return instance ? instance->homeUI : Engine::Ref<Brackwater::UI::HomeUI>();
}

Engine::Ref<Brackwater::UI::GameUI> UIManager::GameUI() {
    auto instance = Instance();
    return instance ? instance->gameUI : Engine::Ref<Brackwater::UI::GameUI>();
}

Engine::Ref<Brackwater::UI::LevelCompletedUI> UIManager::LevelCompletedUI() {
    auto instance = Instance();
    return instance ? instance->levelCompletedUI : Engine::Ref<Brackwater::UI::LevelCompletedUI>();
}

Engine::Ref<Brackwater::UI::LevelFailedUI> UIManager::LevelFailedUI() {
    auto instance = Instance();
    return instance ? instance->levelFailedUI : Engine::Ref<Brackwater::UI::LevelFailedUI>();
}

} // namespace Brackwater::Manager
