#include "Brackwater/UI/GameUI.h"

#include "Brackwater/Manager/ActionMode.h"
#include "Brackwater/Manager/GameModeManager.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Engine/UI/UITweens.h"

namespace Brackwater::UI {

void GameUI::RegisterFields(Engine::Fields<GameUI>& fields) {
    fields.Field("levelCountText", &GameUI::levelCountText)
        .Help("the level label; its parent, the label's container, is hidden in action mode");
    fields.Field("coinCountText", &GameUI::coinCountText).Help("the label that shows the coins held");
    fields.Field("settingsHolder", &GameUI::settingsHolder)
        .Help("the settings panel its button folds to a third of its height and back");
    fields.Field("startFolded", &GameUI::startFolded)
        .Help("fold the panel on the first frame; the next press unfolds it to its authored size");
    fields.Field("foldAway", &GameUI::foldAway)
        .Help("what shows only while the panel is open (the switches): hidden as the fold starts");
    fields.Operation("ToggleSettingsButtonClick", &GameUI::ToggleSettingsButtonClick);
}

// Paired with OnDisable, so mode changes raised while this screen is off do not reach it.
void GameUI::OnEnable() {
    Manager::GameModeManager::OnGameModeChanged->Subscribe(this, &GameUI::OnGameModeChanged);
}

void GameUI::OnDisable() {
    Manager::GameModeManager::OnGameModeChanged->Unsubscribe(this, &GameUI::OnGameModeChanged);
}

void GameUI::OnGameModeChanged(Manager::GameModeType gameModeType) {
    const bool inAction = gameModeType == Manager::GameModeType::Of<Manager::ActionMode>();
    // Play begins with the field clear; the player may unfold the panel again.
    if (inAction && !_settingsToggle) ToggleSettingsButtonClick();
    if (!levelCountText) return;
    Engine::Transform* container = levelCountText->GetTransform().Parent();
    if (!container) return;
    container->GetSceneObject().SetActive(!inAction);
}

void GameUI::OnFirstFrame() {
    TakeSettingsSize();
    if (!startFolded || _settingsToggle || !settingsHolder) return;
    _settingsToggle = true;
    settingsHolder->sizeDelta = FoldedSize();
    if (foldAway) foldAway->SetActive(false);
}

Engine::Vector2 GameUI::FoldedSize() const {
    return {_settingsSizeDelta.x, _settingsSizeDelta.y / 3.0f};
}

void GameUI::TakeSettingsSize() {
    // Only the first call stores a size; a later one could pick up a folded or half-tweened panel
    // as the full size.
    if (_settingsSizeTaken || !settingsHolder) return;
    _settingsSizeDelta = settingsHolder->sizeDelta;
    _settingsSizeTaken = true;
}

void GameUI::SetLevelCountText(const std::string& levelText) {
    if (levelCountText) levelCountText->text = levelText;
}

void GameUI::SetCoinText(const std::string& coinText) {
    if (coinCountText) coinCountText->text = coinText;
}

void GameUI::ToggleSettingsButtonClick() {
    const bool folded = _settingsToggle;
    _settingsToggle = !_settingsToggle;
    if (!settingsHolder) return;
    // A press before the first frame would otherwise fold the panel from a size of nothing.
    TakeSettingsSize();
    const Engine::Vector2 end = folded ? _settingsSizeDelta : FoldedSize();
    auto tween = Engine::UITweens::SizeDelta(*settingsHolder, end, SettingsTweenDuration);
    if (!foldAway) return;
    if (folded)
        tween.OnComplete([this] {
            if (!_settingsToggle && foldAway) foldAway->SetActive(true);
        });
    else
        foldAway->SetActive(false);
}

} // namespace Brackwater::UI
