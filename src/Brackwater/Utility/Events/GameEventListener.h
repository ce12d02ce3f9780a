// Listens to a game event channel while enabled and runs the calls authored as its response each time the
// channel is raised.
#pragma once

#include "Brackwater/Utility/Events/GameEvent.h"
#include "Engine/Content/AssetRef.h"
#include "Engine/Content/CallList.h"
#include "Engine/Core/Component.h"

namespace Brackwater::Utility::Events {

class GameEventListener : public Engine::Component {
public:
    Engine::AssetRef<GameEvent> gameEvent;
    Engine::CallList response;

    void OnEventRaised();

    static void RegisterFields(Engine::Fields<GameEventListener>& fields);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // The channel registered with, so a channel changed while enabled still loses this listener.
    Engine::AssetRef<GameEvent> _registeredWith;
};

} // namespace Brackwater::Utility::Events
