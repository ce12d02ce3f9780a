// A health box placed in a level: the player's health controller collects it and adds its amount to the
// player's health. Collecting switches the box off with the collect haptic cue.
#pragma once

#include <cstdint>

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Tarnfield/Collectable/ICollectable.h"

namespace Engine {
template <class T> class Fields;
}

namespace Tarnfield::Collectable {

class HealBox : public Engine::Component, public ICollectable {
public:
    // Health added to the player.
    int32_t HealAmount() const { return healAmount; }

    Engine::Ref<Engine::Collider> Collider() override;
    bool Collect() override;

    static void RegisterFields(Engine::Fields<HealBox>& fields);

protected:
    int32_t healAmount = 10;

private:
    Engine::Ref<Engine::Collider> _collider;
    bool _isCollected = false;
};

} // namespace Tarnfield::Collectable
