// An ammunition box placed in a level: the fire controller collects it while a firearm is equipped and adds
// its amount to that firearm. Collecting switches the box off with the collect haptic cue.
#pragma once

#include <cstdint>

#include "Tarnfield/Collectable/CollectableBoxBase.h"

namespace Engine {
template <class T> class Fields;
}

namespace Tarnfield::Collectable {

class AmmoBox : public CollectableBoxBase {
public:
    // Rounds added to the equipped firearm.
    int32_t AmmoAmount() const { return ammoAmount; }

    static void RegisterFields(Engine::Fields<AmmoBox>& fields);

protected:
    int32_t GainAmount() const override { return ammoAmount; }
    Brackwater::Settings::SoundCue PickupCue() const override {
        return Brackwater::Settings::SoundCue::AmmoPickup;
    }

    int32_t ammoAmount = 10;
};

} // namespace Tarnfield::Collectable
