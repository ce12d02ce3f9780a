// A channel that scene content raises and listens to without code: a settings asset that tells every
// listener registered with it. The authored asset is shared and read-only; its listener list is run-time
// state of the scene, dropped when a new scene starts so no listener of an earlier scene is ever told.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/Content/Asset.h"
#include "Engine/Core/Ref.h"

namespace Engine {
template <class T> class Fields;
}

namespace Brackwater::Utility::Events {

class GameEventListener;

class GameEvent : public Engine::Asset {
public:
    // Tells the listeners registered when the raise began, the last registered first. One that a response
    // earlier in the same raise unregistered or destroyed is not told; one registered during the raise is
    // told from the next raise on.
    void Raise() const;
    // Adds the listener unless it is already in the list.
    void RegisterListener(GameEventListener& listener) const;
    // Removes the listener if it is in the list.
    void UnregisterListener(const GameEventListener& listener) const;

    // The listeners now registered, in registration order.
    const std::vector<Engine::Ref<GameEventListener>>& Listeners() const { return List(); }
    bool IsRegistered(const GameEventListener& listener) const;

    static void RegisterFields(Engine::Fields<GameEvent>& fields);

private:
    // The list of the current scene: a list kept from an earlier scene is dropped first.
    std::vector<Engine::Ref<GameEventListener>>& List() const;

    mutable std::vector<Engine::Ref<GameEventListener>> _eventListeners;
    mutable uint64_t _scene = 0; // the scene the list belongs to
};

} // namespace Brackwater::Utility::Events
