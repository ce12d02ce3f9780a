/*
 * Passes the reload to the transition manager as a free function, so the callback holds no pointer
 * to this screen and looks up the level manager only when it runs.
 */
#include "Brackwater/UI/LevelFailedUI.h"

#include "Brackwater/Manager/LevelManager.h"
#include "Brackwater/Manager/TransitionManager.h"
#include "Engine/Content/Fields.h"

namespace Brackwater::UI {

namespace {
void ReloadLevel() {
    if (auto levels = Manager::LevelManager::Instance()) levels->LoadLevel(false);
}
} // namespace

void LevelFailedUI::RegisterFields(Engine::Fields<LevelFailedUI>& fields) {
    fields.Operation("Restart", &LevelFailedUI::Restart);
}

void LevelFailedUI::Restart() {
    Manager::TransitionManager::StartOrRun(ReloadLevel, 0.5f, 0.5f, 0.1f);
}

} // namespace Brackwater::UI
