// Base of the boxes placed in a level for the player to pick up (ammunition, health): collecting one takes it
// out of the level once, with the collect haptic cue; what it is worth is the derived box's own field.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Tarnfield/Collectable/ICollectable.h"

namespace Tarnfield::Collectable {

class CollectableBoxBase : public Engine::Component, public ICollectable {
public:
    Engine::Ref<Engine::Collider> Collider() override;
    // Switches the box off with the collect haptic cue.
    bool Collect() override;

protected:
    CollectableBoxBase() = default;

private:
    Engine::Ref<Engine::Collider> _collider;
    bool _isCollected = false;
};

} // namespace Tarnfield::Collectable
