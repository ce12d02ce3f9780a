// A handle to a sequence: a timeline of tweens, nested sequences, intervals and callbacks that it drives
// itself. A sequence can be built up until its first frame; once it has started or has been put into
// another sequence it is fixed.
#pragma once

#include "Engine/Tween/Tween.h"

namespace Engine {

class Sequence : public Tween {
public:
    Sequence() = default;

    // After everything so far.
    Sequence& Append(const Tween& tween);
    // Alongside the tween appended, joined or inserted last.
    Sequence& Join(const Tween& tween);
    // At `seconds` on the timeline.
    Sequence& Insert(float seconds, const Tween& tween);
    // Before everything, which moves later.
    Sequence& Prepend(const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    // Runs when the timeline passes the end of everything so far.
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float seconds, std::function<void()> callback);

    // The sequence's ease shapes its whole timeline (default linear); its tweens keep their own.
    Sequence& SetEase(Ease ease) {
        Tween::SetEase(ease);
        return *this;
    }
    Sequence& SetDelay(float seconds) {
        Tween::SetDelay(seconds);
        return *this;
    }
    // Incremental plays like Restart for a sequence.
    Sequence& SetLoops(int count, LoopType type = LoopType::Restart) {
        Tween::SetLoops(count, type);
        return *this;
    }
    Sequence& SetUpdate(bool unscaledTime) {
        Tween::SetUpdate(unscaledTime);
        return *this;
    }
    Sequence& OnComplete(std::function<void()> callback) {
        Tween::OnComplete(std::move(callback));
        return *this;
    }
    Sequence& OnUpdate(std::function<void()> callback) {
        Tween::OnUpdate(std::move(callback));
        return *this;
    }

private:
    friend class TweenSystem;
    using Tween::Tween;
    // This sequence's and `tween`'s slots when both are current and of the same scene.
    bool Resolve(const Tween& tween, TweenSlot*& self, TweenSlot*& child, TweenSystem*& system) const;
};

} // namespace Engine
