/*
 * Runs the base click work, hides the home screen, then hands the mode switch to the transition as
 * a callback.
 */
#include "Brackwater/Manager/ActionButton.h"

#include "Brackwater/Manager/ActionMode.h"
#include "Brackwater/Manager/GameModeManager.h"
#include "Brackwater/Manager/TransitionManager.h"
#include "Brackwater/Manager/UIManager.h"

namespace Brackwater::Manager {

namespace {
void EnterActionMode() {
    // The manager is looked up when the callback runs, not at the click; without one the mode
    // stays unchanged.
    if (auto modes = GameModeManager::Instance()) modes->SetGameMode(GameModeType::Of<ActionMode>());
}
} // namespace

void ActionButton::OnClick() {
    ButtonBase::OnClick();
    if (auto home = UIManager::HomeUI()) home->Hide();
    TransitionManager::StartOrRun(EnterActionMode, FadeOutDuration, FadeInDuration, FadeInDelay);
}

} // namespace Brackwater::Manager
