// What the player picks up by walking into it: ammunition and health boxes. Each collector notices the box on
// its own trigger entry, reaches it with GetComponent<ICollectable>() (or the box's own type) and collects
// it.
#pragma once

#include "Engine/Core/Ref.h"

namespace Engine {
class Collider;
}

namespace Tarnfield {

class ICollectable {
public:
    virtual ~ICollectable() = default;

    // The pick-up collider on the collectable's own object, looked up again whenever the one held is gone.
    virtual Engine::Ref<Engine::Collider> Collider() = 0;
    // Takes the collectable out of the level. True when this call took it; false for one already taken
    // (the player touching it with two colliders in the same step), so that its worth is added only once.
    virtual bool Collect() = 0;
};

} // namespace Tarnfield
