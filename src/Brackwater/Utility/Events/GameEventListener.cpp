#include "Brackwater/Utility/Events/GameEventListener.h"

#include "Engine/Content/Fields.h"
#include "Engine/Core/Log.h"

namespace Brackwater::Utility::Events {

void GameEventListener::RegisterFields(Engine::Fields<GameEventListener>& fields) {
    fields.Field("gameEvent", &GameEventListener::gameEvent)
        .Help("the game event channel listened to while enabled");
    fields.Field("response", &GameEventListener::response)
        .Help("the calls run each time the channel is raised");
    fields.Operation("OnEventRaised", &GameEventListener::OnEventRaised);
}

void GameEventListener::OnEventRaised() {
    response.Invoke();
}

void GameEventListener::OnEnable() {
    if (!gameEvent) {
        Engine::Log::Error("The game event listener has no game event to listen to", this);
        return;
    }
    _registeredWith = gameEvent;
    _registeredWith->RegisterListener(*this);
}

void GameEventListener::OnDisable() {
    // Empty when the enable found no channel; clearing it below keeps a later disable from going
    // back to an old one.
    if (!_registeredWith) return;
    _registeredWith->UnregisterListener(*this);
    _registeredWith = {};
}

} // namespace Brackwater::Utility::Events
