// An ammunition box placed in a level: the fire controller collects it while a firearm is equipped and adds
// its amount to that firearm. Collecting switches the box off with the collect haptic cue.
#pragma once

#include <cstdint>

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Tarnfield/Collectable/ICollectable.h"

namespace Engine {
template <class T> class Fields;
}

namespace Tarnfield::Collectable {

class AmmoBox : public Engine::Component, public ICollectable {
public:
    // Rounds added to the equipped firearm.
    int32_t AmmoAmount() const { return ammoAmount; }

    Engine::Ref<Engine::Collider> Collider() override;
    bool Collect() override;

    static void RegisterFields(Engine::Fields<AmmoBox>& fields);

protected:
    int32_t ammoAmount = 10;

private:
    Engine::Ref<Engine::Collider> _collider;
    bool _isCollected = false;
};

} // namespace Tarnfield::Collectable
