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
    fields.Field("flash", &HitFeedback::flash);
    fields.Field("flashColor", &HitFeedback::flashColor);
    fields.Field("flashDuration", &HitFeedback::flashDuration).Range(0, 5);
    fields.Field("body", &HitFeedback::body);
    fields.Field("damageText", &HitFeedback::damageText);
    fields.Field("damageTextColor", &HitFeedback::damageTextColor);
    fields.Field("damageTextHeight", &HitFeedback::damageTextHeight).Range(-Most, Most);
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

void HitFeedback::StartFlash() {
    if (!_gathered) {
        _gathered = true;
        const Engine::Transform& root = body ? *body : GetTransform();
        _renderers = root.GetSceneObject().GetComponentsInChildren<Engine::Renderer>(true);
        _found.reserve(_renderers.size());
    }
    _flashEnd = Engine::Time::Now() + flashDuration;
    // A hit during a flash only makes it last longer: the colours to give back are those found first.
    if (_flashing) return;
    _found.clear();
    for (const Engine::Ref<Engine::Renderer>& renderer : _renderers) {
        if (!renderer) continue;
        // The renderer's own copy of its material: others drawn with the shared asset keep their colour.
        Engine::Material& own = renderer->OwnMaterial();
        _found.push_back({renderer, own.color});
        own.color = Engine::Color(flashColor.r, flashColor.g, flashColor.b, own.color.a);
    }
    _flashing = true;
    _flashRoutine = StartRoutine(FlashUntilDone());
}

Engine::Routine HitFeedback::FlashUntilDone() {
    co_await Engine::WaitUntil{[this] { return Engine::Time::Now() >= _flashEnd; }};
    _flashRoutine = {}; // ending here, it is not stopped from inside itself
    EndFlash();
}

void HitFeedback::EndFlash() {
    if (!_flashing) return;
    _flashing = false;
    for (const Found& found : _found)
        if (found.renderer) found.renderer->OwnMaterial().color = found.color;
    _found.clear();
    if (_flashRoutine != Engine::RoutineHandle{}) StopRoutine(std::exchange(_flashRoutine, {}));
}

void HitFeedback::OnDisable() {
    EndFlash();
}

} // namespace Tarnfield::Damageable
