/*
 * Turns the building calls on a sequence handle into edits of the timeline, which the tween system
 * carries out. Calls that take a tween go through Resolve first, while those for intervals and
 * callbacks need only the sequence's own slot. Each returns the handle even when nothing was done,
 * so a chain of calls carries on.
 */
#include "Engine/Tween/Sequence.h"

#include "Engine/Core/Log.h"
#include "Engine/Tween/TweenSystem.h"

namespace Engine {

// A handle that no longer leads to a slot fails quietly, while two live ones from different
// systems log an error. The outputs may be null or mismatched after a false return, so callers use
// them only on true.
bool Sequence::Resolve(const Tween& tween, TweenSlot*& self, TweenSlot*& child, TweenSystem*& system) const {
    TweenSystem* childSystem = nullptr;
    self = Slot(&system);
    child = tween.Slot(&childSystem);
    if (!self || !child) return false;
    if (system != childSystem) {
        Log::Error("A sequence can only hold tweens of its own scene");
        return false;
    }
    return true;
}

Sequence& Sequence::Append(const Tween& tween) {
    TweenSlot *self, *child;
    TweenSystem* system;
    // The current duration is the start time: on a timeline 2 seconds long, the tween goes in at
    // 2.
    if (Resolve(tween, self, child, system)) system->Insert(*self, *child, self->duration);
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    TweenSlot *self, *child;
    TweenSystem* system;
    if (Resolve(tween, self, child, system)) system->Insert(*self, *child, self->lastInsert);
    return *this;
}

Sequence& Sequence::Insert(float seconds, const Tween& tween) {
    TweenSlot *self, *child;
    TweenSystem* system;
    if (Resolve(tween, self, child, system)) system->Insert(*self, *child, seconds);
    return *this;
}

Sequence& Sequence::Prepend(const Tween& tween) {
    TweenSlot *self, *child;
    TweenSystem* system;
    if (Resolve(tween, self, child, system)) system->Prepend(*self, *child);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    TweenSystem* system = nullptr;
    if (TweenSlot* self = Slot(&system)) system->AppendInterval(*self, seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    TweenSystem* system = nullptr;
    if (TweenSlot* self = Slot(&system)) system->PrependInterval(*self, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    TweenSystem* system = nullptr;
    // The time is fixed by the duration at this call, so a tween appended afterwards does not push
    // the callback back.
    if (TweenSlot* self = Slot(&system)) system->InsertCallback(*self, self->duration, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float seconds, std::function<void()> callback) {
    TweenSystem* system = nullptr;
    if (TweenSlot* self = Slot(&system)) system->InsertCallback(*self, seconds, std::move(callback));
    return *this;
}

} // namespace Engine
