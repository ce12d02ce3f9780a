#include "Brackwater/UI/LevelCompletedUI.h"

#include <limits>
#include <string>

#include "Brackwater/Level.h"
#include "Brackwater/Manager/LevelManager.h"
#include "Brackwater/UI/CoinCountChannel.h"
#include "Engine/Content/Fields.h"
#include "Engine/UI/Text.h"

namespace Brackwater::UI {

void LevelCompletedUI::RegisterFields(Engine::Fields<LevelCompletedUI>& fields) {
    fields.Field("coinsText", &LevelCompletedUI::coinsText)
        .Help("the label that shows the coins won in the level, in decimal");
    fields.Field("killsText", &LevelCompletedUI::killsText)
        .Help("the label that shows the enemies killed in the level, in decimal");
}

void LevelCompletedUI::OnCreate() {
    Manager::LevelManager::OnLevelLoaded->Subscribe(this, &LevelCompletedUI::OnLevelLoaded);
    CoinCountChannel::OnCoinsEarned->Subscribe(this, &LevelCompletedUI::OnCoinsEarned);
}

void LevelCompletedUI::OnDestroy() {
    Manager::LevelManager::OnLevelLoaded->Unsubscribe(this, &LevelCompletedUI::OnLevelLoaded);
    CoinCountChannel::OnCoinsEarned->Unsubscribe(this, &LevelCompletedUI::OnCoinsEarned);
}

void LevelCompletedUI::OnEnable() {
    ShowNumbers();
}

void LevelCompletedUI::OnLevelLoaded() {
    _coinsEarned = 0;
    ShowNumbers();
}

void LevelCompletedUI::OnCoinsEarned(int32_t coins) {
    // A coin still flying in during the run-out counts, and the shown number follows it.
    if (coins > 0)
        _coinsEarned = coins > std::numeric_limits<int32_t>::max() - _coinsEarned
                           ? std::numeric_limits<int32_t>::max()
                           : _coinsEarned + coins;
    ShowNumbers();
}

void LevelCompletedUI::ShowNumbers() {
    if (coinsText) coinsText->text = std::to_string(_coinsEarned);
    if (killsText) {
        Engine::Ref<Level> level = *Manager::LevelManager::CurrentLevel;
        killsText->text = std::to_string(level ? level->KillCount() : 0);
    }
}

} // namespace Brackwater::UI
