// A trigger volume that wakes the enemies attached to it: the first time a collider tagged "Player" enters,
// it hands the player's transform to every subscribed enemy and then switches itself off for good.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Ref.h"

namespace Engine {
class Collider;
class Transform;
} // namespace Engine

namespace Tarnfield::Damageable::Enemy {

class PlayerDetector : public Engine::Component {
public:
    // The tag the player's collider carries.
    static constexpr const char* PlayerTag = "Player";

    // Raised once, on the player's first entry, with the transform of the collider that entered.
    Engine::Event<Engine::Transform&> OnPlayerDetected;

    // Switches the volume off, so the detector never fires again.
    void Deactivate();

protected:
    void OnCreate() override;
    void OnOverlapBegin(Engine::Collider& other) override;

private:
    Engine::Ref<Engine::Collider> _collider;
};

} // namespace Tarnfield::Damageable::Enemy
