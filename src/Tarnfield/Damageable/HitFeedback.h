// What a damageable object shows when a weapon hurts it: a short flash of its body and a floating damage
// number at the hit. Placed beside the damageable component in content; each part is switched by its own
// field, and an object without this component takes its hits silently.
//
// The flash draws the body's renderers with a flash copy of each material they use, made on creation and
// kept, and puts the materials they had back afterwards: the shared assets never change, no hit allocates,
// and the renderers draw batched with others again between flashes.
// A renderer that already has its own material copy (a fade running on it) is tinted in that copy instead
// and given back the colour it had.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/Routine.h"
#include "Engine/Math/Types.h"

namespace Engine {
class Material;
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
    // Gathers the body and makes its flash materials, so that no hit builds them mid-level.
    void OnCreate() override;
    // A body switched off mid-flash (or the object taken away) keeps the colour it had before the hit.
    void OnDisable() override;

private:
    // One renderer of the body and what it drew with before the flash.
    struct Part {
        Engine::Ref<Engine::Renderer> renderer;
        std::shared_ptr<const Engine::Material> original;
        std::shared_ptr<const Engine::Material> flashMaterial;
        bool tintedOwn = false; // tinted in its own copy rather than given a flash material
        Engine::Color ownColor;
    };
    // The flash copy of `original`, one per material the body uses.
    std::shared_ptr<const Engine::Material>
    FlashMaterialOf(const std::shared_ptr<const Engine::Material>& original);

    void Gather();
    void StartFlash();
    void EndFlash();
    Engine::Routine FlashUntilDone();

    // The body's renderers, gathered on creation, with what each drew with when the flash began.
    std::vector<Part> _parts;
    std::vector<std::pair<const Engine::Material*, std::shared_ptr<Engine::Material>>> _flashMaterials;
    bool _gathered = false;
    const Engine::Transform* _gatheredFrom = nullptr; // the body the parts were gathered under
    bool _flashing = false;
    double _flashEnd = 0.0;
    Engine::RoutineHandle _flashRoutine;
};

} // namespace Tarnfield::Damageable
