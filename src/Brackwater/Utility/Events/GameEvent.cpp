#include "Brackwater/Utility/Events/GameEvent.h"

#include <algorithm>

#include "Brackwater/Utility/Events/GameEventListener.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/ClassWide.h"
#include "Engine/Core/SceneObject.h"

namespace Brackwater::Utility::Events {

namespace {
// Counts the scenes started: every new scene resets class-wide state, which moves this on.
uint64_t& SceneCount() {
    static uint64_t count = 1;
    return count;
}
const bool countsScenes = (Engine::ClassWideRegistry::Add([] { ++SceneCount(); }), true);
} // namespace

void GameEvent::RegisterFields(Engine::Fields<GameEvent>&) {}

std::vector<Engine::Ref<GameEventListener>>& GameEvent::List() const {
    (void)countsScenes;
    if (_scene != SceneCount()) {
        _eventListeners.clear();
        _scene = SceneCount();
    }
    return _eventListeners;
}

bool GameEvent::IsRegistered(const GameEventListener& listener) const {
    const auto& list = List();
    return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return entry == &listener; });
}

void GameEvent::RegisterListener(GameEventListener& listener) const {
    if (!IsRegistered(listener)) List().emplace_back(&listener);
}

void GameEvent::UnregisterListener(const GameEventListener& listener) const {
    auto& list = List();
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry == &listener; });
    if (it != list.end()) list.erase(it);
}

void GameEvent::Raise() const {
    // Walking the live list by position would tell a listener twice and skip another when a response
    // removes a listener below it; a copy keeps the walk fixed and the registration check keeps it current.
    const std::vector<Engine::Ref<GameEventListener>> listeners = List();
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
        GameEventListener* listener = it->Get();
        // One destroyed earlier in this frame is still registered until the frame ends, but counts as gone.
        if (!listener || listener->IsDestroying() || listener->GetSceneObject().IsDestroying()) continue;
        if (IsRegistered(*listener)) listener->OnEventRaised();
    }
}

} // namespace Brackwater::Utility::Events
