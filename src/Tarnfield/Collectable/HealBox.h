// A health box placed in a level: the player's health controller collects it and adds its amount to the
// player's health. Collecting switches the box off with the collect haptic cue.
#pragma once

#include <cstdint>

#include "Tarnfield/Collectable/CollectableBoxBase.h"

namespace Engine {
template <class T> class Fields;
}

namespace Tarnfield::Collectable {

class HealBox : public CollectableBoxBase {
public:
    // Health added to the player.
    int32_t HealAmount() const { return healAmount; }

    static void RegisterFields(Engine::Fields<HealBox>& fields);

protected:
    int32_t GainAmount() const override { return healAmount; }
    Brackwater::Settings::SoundCue PickupCue() const override {
        return Brackwater::Settings::SoundCue::HealthPickup;
    }

    int32_t healAmount = 10;
};

} // namespace Tarnfield::Collectable
