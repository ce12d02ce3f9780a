// What a damageable object shows when a weapon hurts it: a short flash of its body and a floating damage
// number at the hit. Placed beside the damageable component in content; each part is switched by its own
// field, and an object without this component takes its hits silently.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/Routine.h"
#include "Engine/Math/Types.h"

namespace Engine {
class Renderer;
class Transform;
template <class T> class Fields;
} // namespace Engine

namespace Tarnfield::Damageable {

class HitFeedback : public Engine::Component {
public:
    // The flash: every renderer under `body` (this object when unset) drawn in flashColor for
    // flashDuration seconds of game time, then given back the colour it had.
    bool flash = true;
    Engine::Color flashColor{1.0f, 1.0f, 1.0f, 1.0f};
    float flashDuration = 0.1f;
    Engine::Ref<Engine::Transform> body;
    // The damage number: a label from this pool (none when empty), damageTextHeight above the object.
    std::string damageText;
    Engine::Color damageTextColor{1.0f, 0.85f, 0.25f, 1.0f};
    float damageTextHeight = 2.0f;

    // Called by the damageable object after a hit of `damage` was taken off its health. A hit that kills
    // shows its number but no flash, and ends a flash still showing at once: the colour of a dying body
    // belongs to its death.
    void OnHit(int32_t damage, bool killed);

    bool IsFlashing() const { return _flashing; }

    static void RegisterFields(Engine::Fields<HitFeedback>& fields);

protected:
    // A body switched off mid-flash (or the object taken away) keeps the colour it had before the hit.
    void OnDisable() override;

private:
    struct Found {
        Engine::Ref<Engine::Renderer> renderer;
        Engine::Color color;
    };

    void StartFlash();
    void EndFlash();
    Engine::Routine FlashUntilDone();

    // The body's renderers, gathered on the first flash; the colours each one had when the flash began.
    std::vector<Engine::Ref<Engine::Renderer>> _renderers;
    std::vector<Found> _found;
    bool _gathered = false;
    bool _flashing = false;
    double _flashEnd = 0.0;
    Engine::RoutineHandle _flashRoutine;
};

} // namespace Tarnfield::Damageable
