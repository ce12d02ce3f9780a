// Base of the boxes placed in a level for the player to pick up (ammunition, health): collecting one takes it
// out of the level once, with the collect haptic cue and its pickup sound; what it is worth is the derived
// box's own field.
#pragma once

#include <cstdint>
#include <string>

#include "Brackwater/Settings/SoundCues.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Types.h"
#include "Tarnfield/Collectable/ICollectable.h"

namespace Engine {
template <class T> class Fields;
}

namespace Tarnfield::Collectable {

class CollectableBoxBase : public Engine::Component, public ICollectable {
public:
    Engine::Ref<Engine::Collider> Collider() override;
    // Switches the box off with the collect haptic cue, and floats "+N" (the box's worth) where it stood.
    bool Collect() override;

    // The gain label: "+" and the box's worth from this pool (none when empty), gainTextHeight above it.
    std::string gainText;
    Engine::Color gainTextColor{1.0f, 1.0f, 1.0f, 1.0f};
    float gainTextHeight = 1.5f;

    static void RegisterFields(Engine::Fields<CollectableBoxBase>& fields);

protected:
    CollectableBoxBase() = default;

    // What the collector adds from this box: its rounds or its health.
    virtual int32_t GainAmount() const = 0;
    // The sound cue of picking the box up.
    virtual Brackwater::Settings::SoundCue PickupCue() const = 0;

private:
    Engine::Ref<Engine::Collider> _collider;
    bool _isCollected = false;
};

} // namespace Tarnfield::Collectable
