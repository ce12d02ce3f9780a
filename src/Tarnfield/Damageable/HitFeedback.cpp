#include "Tarnfield/Damageable/HitFeedback.h"

#include <limits>
#include <string>
#include <utility>

#include "Brackwater/Utility/FloatingTextSpawner.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Math.h"
#include "Engine/Render/Renderer.h"

namespace Tarnfield::Damageable {

void HitFeedback::RegisterFields(Engine::Fields<HitFeedback>& fields) {
    constexpr double Most = std::numeric_limits<float>::max();
    fields.Field("flash", &HitFeedback::flash)
        .Help("draw every renderer under body in flashColor for flashDuration on a hit");
    fields.Field("flashColor", &HitFeedback::flashColor).Help("the colour of the hit flash");
    fields.Field("flashDuration", &HitFeedback::flashDuration)
        .Range(0, 5)
        .Help("seconds of game time the flash lasts");
    fields.Field("body", &HitFeedback::body).Help("whose renderers flash; this object when empty");
    fields.Field("damageText", &HitFeedback::damageText)
        .Help("the pool the damage number label comes from; empty shows none");
    fields.Field("damageTextColor", &HitFeedback::damageTextColor).Help("the damage number's colour");
    fields.Field("damageTextHeight", &HitFeedback::damageTextHeight)
        .Range(-Most, Most)
        .Help("world units above the object the damage number appears");
}

void HitFeedback::OnHit(int32_t damage, bool killed) {
    if (!damageText.empty())
        Brackwater::Utility::FloatingTextSpawner::Show(
            damageText, GetTransform().Position() + Engine::Math::Up * damageTextHeight,
            std::to_string(damage), damageTextColor);
    if (killed) {
        EndFlash();
        return;
    }
    if (flash && flashDuration > 0.0f) StartFlash();
}

void HitFeedback::OnCreate() {
    if (flash && flashDuration > 0.0f) Gather();
}

void HitFeedback::Gather() {
    const Engine::Transform& root = body ? *body : GetTransform();
    // Again when the body was changed since (by code, after creation); never mid-flash, whose parts hold
    // what to give back.
    if (_gathered && (_gatheredFrom == &root || _flashing)) return;
    _gathered = true;
    _gatheredFrom = &root;
    _parts.clear();
    for (const Engine::Ref<Engine::Renderer>& renderer :
         root.GetSceneObject().GetComponentsInChildren<Engine::Renderer>(true)) {
        _parts.push_back({renderer, nullptr, nullptr, false, {}});
        if (!renderer->HasOwnMaterial() && renderer->SharedMaterial())
            FlashMaterialOf(renderer->SharedMaterial());
    }
}

void HitFeedback::StartFlash() {
    Gather();
    _flashEnd = Engine::Time::Now() + flashDuration;
    // A hit during a flash only makes it last longer: what to give back is what was found first.
    if (_flashing) return;
    for (Part& part : _parts) {
        part.original = nullptr;
        part.flashMaterial = nullptr;
        part.tintedOwn = false;
        if (!part.renderer) continue;
        if (part.renderer->HasOwnMaterial()) {
            Engine::Material& own = part.renderer->OwnMaterial();
            part.tintedOwn = true;
            part.ownColor = own.color;
            own.color = Engine::Color(flashColor.r, flashColor.g, flashColor.b, own.color.a);
        } else if (part.renderer->SharedMaterial()) {
            part.original = part.renderer->SharedMaterial();
            part.flashMaterial = FlashMaterialOf(part.original);
            part.renderer->SetSharedMaterial(part.flashMaterial);
        }
    }
    _flashing = true;
    _flashRoutine = StartRoutine(FlashUntilDone());
}

std::shared_ptr<const Engine::Material>
HitFeedback::FlashMaterialOf(const std::shared_ptr<const Engine::Material>& original) {
    for (auto& [from, copy] : _flashMaterials)
        if (from == original.get()) {
            copy->color = Engine::Color(flashColor.r, flashColor.g, flashColor.b, original->color.a);
            return copy;
        }
    std::shared_ptr<Engine::Material> copy = original->Copy();
    copy->color = Engine::Color(flashColor.r, flashColor.g, flashColor.b, original->color.a);
    _flashMaterials.emplace_back(original.get(), copy);
    return copy;
}

Engine::Routine HitFeedback::FlashUntilDone() {
    co_await Engine::WaitUntil{[this] { return Engine::Time::Now() >= _flashEnd; }};
    _flashRoutine = {}; // ending here, it is not stopped from inside itself
    EndFlash();
}

void HitFeedback::EndFlash() {
    if (!_flashing) return;
    _flashing = false;
    for (Part& part : _parts) {
        if (!part.renderer) continue;
        if (part.tintedOwn) {
            part.renderer->OwnMaterial().color = part.ownColor;
        } else if (part.original && part.renderer->SharedMaterial() == part.flashMaterial) {
            // Only when nobody gave the renderer another material meanwhile.
            part.renderer->SetSharedMaterial(part.original);
        }
        part.original = nullptr;
        part.flashMaterial = nullptr;
        part.tintedOwn = false;
    }
    if (_flashRoutine != Engine::RoutineHandle{}) StopRoutine(std::exchange(_flashRoutine, {}));
}

void HitFeedback::OnDisable() {
    EndFlash();
}

} // namespace Tarnfield::Damageable
