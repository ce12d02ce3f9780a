#include "Brackwater/Manager/UIManager.h"

#include "Engine/Content/Fields.h"

namespace Brackwater::Manager {

void UIManager::RegisterFields(Engine::Fields<UIManager>& fields) {
    fields.Field("dontDestroyOnLoad", &UIManager::dontDestroyOnLoad)
        .Help("kept from authored scenes; the game never replaces its one scene, so it changes nothing");
    fields.Field("homeUI", &UIManager::homeUI)
        .Help("the home screen, up while a loaded level waits for the action button");
    fields.Field("gameUI", &UIManager::gameUI)
        .Help("the game screen: level label, coin count and settings panel");
    fields.Field("levelCompletedUI", &UIManager::levelCompletedUI)
        .Help("the screen shown when a level is won");
    fields.Field("levelFailedUI", &UIManager::levelFailedUI).Help("the screen shown when a level is lost");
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
