// Turns the end of a level into game event channels: one raised when a level is completed, one when it
// fails, so that scene content can answer either (confetti on a win) through listeners alone.
#pragma once

#include "Brackwater/Utility/Events/GameEvent.h"
#include "Engine/Content/AssetRef.h"
#include "Engine/Core/Component.h"

namespace Brackwater::Utility::Events {

class LevelEventRaiser : public Engine::Component {
public:
    // Either may be empty: that way of stopping raises nothing.
    Engine::AssetRef<GameEvent> levelCompleted;
    Engine::AssetRef<GameEvent> levelFailed;

    static void RegisterFields(Engine::Fields<LevelEventRaiser>& fields);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLevelStopped(bool isSuccess);
};

} // namespace Brackwater::Utility::Events
