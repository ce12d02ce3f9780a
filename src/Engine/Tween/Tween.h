// A handle to one running tween (or sequence): a slot index with its generation and the scene's tween
// system, so a handle to a tween that finished or was killed is recognised as stale and every call on it
// does nothing. Handles are small values; copy them freely.
#pragma once

#include <cstdint>
#include <functional>

#include "Engine/Tween/Easing.h"
#include "Engine/Tween/TweenTypes.h"

namespace Engine {

class TweenSystem;
struct TweenSlot;

class Tween {
public:
    Tween() = default;

    // Not finished and not killed.
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }
    bool IsPlaying() const;

    // Setters chain: Tweens::Move(t, p, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).
    // Relative, snapping, ease and loops may change until the tween's first frame; relative is read when
    // the tween starts (after its delay), when it also reads its start value. Delay and loops of a tween
    // put into a sequence are read when it is put there.
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // count -1 loops forever (an endless tween inside a sequence plays one loop).
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    // The end value is taken as a change from the start value.
    Tween& SetRelative(bool relative = true);
    // Rounds positions and values to whole units.
    Tween& SetSnapping(bool snapping = true);
    // Unscaled time ignores the time scale (scaled time is the default).
    Tween& SetUpdate(bool unscaledTime);
    // Runs once when the tween ends by itself or by Complete; not when it is killed or its target dies.
    Tween& OnComplete(std::function<void()> callback);
    // Runs after every frame in which the tween moved.
    Tween& OnUpdate(std::function<void()> callback);

    void Pause();
    void Play();
    // Stops the tween. With complete the end value is applied and OnComplete runs first (an endless tween
    // completes its current loop). A tween inside a sequence is killed only with its sequence.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    // One loop, or all loops (infinity when endless); 0 for a stale handle.
    float Duration(bool includeLoops = true) const;

    friend bool operator==(const Tween& a, const Tween& b) {
        return a._system == b._system && a._index == b._index && a._generation == b._generation;
    }

protected:
    Tween(std::uint32_t system, std::uint32_t index, std::uint32_t generation)
        : _system(system), _index(index), _generation(generation) {}
    // The slot while the handle is current, else null; with its system.
    TweenSlot* Slot(TweenSystem** system = nullptr) const;

    friend class TweenSystem;
    friend class Sequence;

    std::uint32_t _system = 0; // serial of the scene's tween system; 0 for an empty handle
    std::uint32_t _index = 0;
    std::uint32_t _generation = 0;
};

} // namespace Engine
