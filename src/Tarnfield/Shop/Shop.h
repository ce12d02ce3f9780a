// A shop zone in a level: a trigger volume that opens the shop panel whenever the player walks in. Leaving
// does not close it; the panel's exit button does.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"

namespace Engine {
class Collider;
}

namespace Tarnfield::Shop {

class Shop : public Engine::Component {
protected:
    // The collider is scene content, set up as a trigger there: the engine cannot add "any collider".
    void OnCreate() override;
    void OnOverlapBegin(Engine::Collider& other) override;

private:
    Engine::Ref<Engine::Collider> _collider;
};

} // namespace Tarnfield::Shop
