/*
 * Implements the tween handle, which holds no pointer to its tween but finds the slot again
 * through Slot on every call. When that gives null, setters and controls do nothing and queries
 * return false or zero, so a handle may outlive its tween.
 */
#include "Engine/Tween/Tween.h"

#include <limits>

#include "Engine/Tween/TweenSystem.h"

namespace Engine {

// The serial finds the system, then index and generation find the slot in it. `system` can be set
// although the result is null, so callers test the slot.
TweenSlot* Tween::Slot(TweenSystem** system) const {
    TweenSystem* owner = TweenSystem::FromSerial(_system);
    if (system) *system = owner;
    return owner ? owner->Resolve(_index, _generation) : nullptr;
}

bool Tween::IsActive() const {
    return Slot() != nullptr;
}

bool Tween::IsPlaying() const {
    TweenSlot* s = Slot();
    return s && !s->paused;
}

Tween& Tween::SetEase(Ease ease) {
    if (TweenSlot* s = Slot()) s->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Negative delays become zero, and so does NaN, since its comparison is false.
    if (TweenSlot* s = Slot()) s->delay = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    if (TweenSlot* s = Slot()) {
        // Every negative count is stored as -1, meaning endless; zero is kept and Duration counts
        // it as one run.
        s->loops = count < 0 ? -1 : count;
        s->loopType = type;
    }
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (TweenSlot* s = Slot()) s->relative = relative;
    return *this;
}

Tween& Tween::SetSnapping(bool snapping) {
    if (TweenSlot* s = Slot()) s->snapping = snapping;
    return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
    if (TweenSlot* s = Slot()) s->unscaled = unscaledTime;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (TweenSlot* s = Slot()) s->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (TweenSlot* s = Slot()) s->onUpdate = std::move(callback);
    return *this;
}

void Tween::Pause() {
    if (TweenSlot* s = Slot()) s->paused = true;
}

void Tween::Play() {
    if (TweenSlot* s = Slot()) s->paused = false;
}

void Tween::Kill(bool complete) {
    TweenSystem* system = nullptr;
    if (TweenSlot* s = Slot(&system)) system->Kill(*s, complete);
}

float Tween::Duration(bool includeLoops) const {
    TweenSlot* s = Slot();
    if (!s) return 0.0f;
    if (!includeLoops) return s->duration;
    // Tested before the product below, where -1 would pass for a single run. With a duration of
    // 0.5, three loops give 1.5; the delay is not included.
    if (s->loops < 0) return std::numeric_limits<float>::infinity();
    return s->duration * static_cast<float>(s->loops < 1 ? 1 : s->loops);
}

} // namespace Engine
