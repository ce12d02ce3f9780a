#include "Brackwater/Utility/Events/LevelEventRaiser.h"

#include "Brackwater/Manager/LevelManager.h"
#include "Engine/Content/Fields.h"

namespace Brackwater::Utility::Events {

void LevelEventRaiser::RegisterFields(Engine::Fields<LevelEventRaiser>& fields) {
    fields.Field("levelCompleted", &LevelEventRaiser::levelCompleted)
        .Help("the channel raised when the level is won; empty raises nothing");
    fields.Field("levelFailed", &LevelEventRaiser::levelFailed)
        .Help("the channel raised when the level is lost; empty raises nothing");
}

void LevelEventRaiser::OnEnable() {
    Manager::LevelManager::OnLevelStopped->Subscribe(this, &LevelEventRaiser::OnLevelStopped);
}

void LevelEventRaiser::OnDisable() {
    Manager::LevelManager::OnLevelStopped->Unsubscribe(this, &LevelEventRaiser::OnLevelStopped);
}

void LevelEventRaiser::OnLevelStopped(bool isSuccess) {
    // One channel is picked per stop, and an unset one is skipped, so content may author only the
    // outcome it needs.
    const Engine::AssetRef<GameEvent>& channel = isSuccess ? levelCompleted : levelFailed;
    if (channel) channel->Raise();
}

} // namespace Brackwater::Utility::Events
