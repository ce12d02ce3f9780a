// Sequences: building a sequence's timeline before it starts (tweens, callbacks and intervals at their
// places), and driving that timeline as the sequence plays, loops and turns back.
#include <algorithm>
#include <utility>

#include "Engine/Core/Log.h"
#include "Engine/Tween/TweenSystem.h"
#include "Engine/Tween/TweenTiming.h"

namespace Engine {

bool TweenSystem::GotoSequence(TweenSlot& s, double time) {
    if (!Alive(s)) return false; // silently: its owner was destroyed
    s.started = true;
    const std::uint32_t generation = s.generation;
    const LoopPoint point = Locate(s, time);
    // Driven backwards past a loop boundary by an outer yoyo: start the loops over.
    if (point.loop < s.loopIndex) {
        Rewind(s);
        s.loopIndex = 0;
    }
    // Each loop that ended since the last frame is played to its end before turning.
    while (s.loopIndex < point.loop) {
        if (!Drive(s, Backward(s, s.loopIndex) ? 0.0 : s.duration)) return true;
        ++s.loopIndex;
        if (s.loopType != LoopType::Yoyo) Rewind(s);
        if (s.generation != generation) return true;
    }
    const double d = s.duration;
    double fraction = d > 0.0 ? point.local / d : 0.0;
    if (Backward(s, point.loop)) fraction = 1.0 - fraction;
    const double position = d > 0.0 ? d * Easing::Evaluate(s.ease, static_cast<float>(fraction)) : 0.0;
    Drive(s, position);
    s.position = time;
    return true;
}

bool TweenSystem::Drive(TweenSlot& s, double position) {
    const std::uint32_t generation = s.generation;
    const bool forward = position >= s.timeline;
    // Items never change once a sequence has started, so indices stay valid through callbacks.
    const size_t count = s.items.size();
    if (forward) {
        for (size_t i = 0; i < count; ++i) {
            SequenceItem& item = s.items[i];
            if (item.callback) {
                if (!item.reached && position >= item.at - TimeEpsilon) {
                    item.reached = true;
                    Invoke(item.callback, ContextOf(s), "sequence callback");
                }
            } else if (item.slot != NoSlot) {
                DriveChild(s, item, position, true);
            }
            if (s.generation != generation) return false;
        }
    } else {
        for (size_t i = count; i-- > 0;) {
            SequenceItem& item = s.items[i];
            if (item.callback) {
                if (item.reached && position < item.at - TimeEpsilon) item.reached = false;
            } else if (item.slot != NoSlot) {
                DriveChild(s, item, position, false);
            }
            if (s.generation != generation) return false;
        }
    }
    s.timeline = position;
    return true;
}

void TweenSystem::DriveChild(TweenSlot& s, SequenceItem& item, double position, bool forward) {
    TweenSlot& child = At(item.slot);
    if (!child.started && (!forward || position < item.at - TimeEpsilon)) return; // not reached yet
    double local = std::clamp(position - item.at, 0.0, item.length);
    // Within rounding of its end it is at its end, so a finished tween is not applied again next frame
    // over a value someone else has set since.
    if (local >= item.length - TimeEpsilon) local = item.length;
    if (child.started && local == child.position) return;
    const std::uint32_t generation = s.generation;
    const bool alive = Goto(child, local);
    if (s.generation != generation) return; // a callback inside killed the sequence
    if (!alive) {
        // Its target is gone: it dies alone and the sequence goes on.
        MarkDead(child);
        item.slot = NoSlot;
        return;
    }
    if (child.onUpdate) {
        Invoke(child.onUpdate, ContextOf(child), "tween OnUpdate");
        if (s.generation != generation) return;
    }
    const bool atEnd = local >= item.length - TimeEpsilon;
    if (forward && atEnd && !child.completeFired) {
        child.completeFired = true;
        if (child.onComplete) Invoke(child.onComplete, ContextOf(child), "tween OnComplete");
    } else if (!forward && !atEnd) {
        child.completeFired = false;
    }
}

void TweenSystem::Rewind(TweenSlot& s) {
    for (size_t i = s.items.size(); i-- > 0;) {
        SequenceItem& item = s.items[i];
        item.reached = false;
        if (item.slot == NoSlot) continue;
        TweenSlot& child = At(item.slot);
        child.completeFired = false;
        if (!child.started) continue;
        if (child.kind == TweenKind::Sequence) {
            Rewind(child);
            child.loopIndex = 0;
            child.position = -1;
        } else if (!GotoValue(child, 0.0)) {
            MarkDead(child);
            item.slot = NoSlot;
        }
    }
    s.timeline = -1;
}

bool TweenSystem::Editable(const TweenSlot& sequence) const {
    if (sequence.kind != TweenKind::Sequence) return false;
    if (sequence.started || sequence.elapsed > 0.0 || sequence.parent != NoSlot) {
        Log::Error("A sequence cannot be changed once it has started or been put into another sequence");
        return false;
    }
    return true;
}

void TweenSystem::AddItem(TweenSlot& sequence, SequenceItem item) {
    // Start order, and insertion order among equal starts.
    auto it = std::upper_bound(sequence.items.begin(), sequence.items.end(), item.at,
                               [](double at, const SequenceItem& other) { return at < other.at; });
    sequence.duration =
        static_cast<float>(std::max(static_cast<double>(sequence.duration), item.at + item.length));
    sequence.items.insert(it, std::move(item));
}

bool TweenSystem::Insert(TweenSlot& sequence, TweenSlot& child, double at) {
    if (!Editable(sequence)) return false;
    if (&child == &sequence || child.parent != NoSlot || child.started || child.elapsed > 0.0) {
        Log::Error("A tween can join one sequence only, before it has started");
        return false;
    }
    if (child.loops < 0) child.loops = 1;
    child.parent = sequence.index;
    SequenceItem item;
    item.at = std::max(0.0, at) + child.delay;
    item.length = static_cast<double>(child.duration) * LoopCount(child);
    item.slot = child.index;
    sequence.lastInsert = std::max(0.0, at);
    AddItem(sequence, std::move(item));
    return true;
}

bool TweenSystem::Prepend(TweenSlot& sequence, TweenSlot& child) {
    if (!Editable(sequence)) return false;
    const double shift =
        child.delay + static_cast<double>(child.duration) * (child.loops < 0 ? 1 : LoopCount(child));
    if (!PrependInterval(sequence, shift)) return false;
    if (!Insert(sequence, child, 0.0)) return false;
    return true;
}

bool TweenSystem::InsertCallback(TweenSlot& sequence, double at, std::function<void()> callback) {
    if (!Editable(sequence) || !callback) return false;
    SequenceItem item;
    item.at = std::max(0.0, at);
    item.callback = std::move(callback);
    AddItem(sequence, std::move(item));
    return true;
}

bool TweenSystem::AppendInterval(TweenSlot& sequence, double seconds) {
    if (!Editable(sequence)) return false;
    sequence.duration += static_cast<float>(std::max(0.0, seconds));
    return true;
}

bool TweenSystem::PrependInterval(TweenSlot& sequence, double seconds) {
    if (!Editable(sequence)) return false;
    seconds = std::max(0.0, seconds);
    for (SequenceItem& item : sequence.items)
        item.at += seconds;
    sequence.duration += static_cast<float>(seconds);
    sequence.lastInsert = 0.0;
    return true;
}

} // namespace Engine
