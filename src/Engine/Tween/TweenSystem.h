// A scene's tweens: the pooled storage of every tween and sequence and the per-frame update that runs after
// the routines. Made on first use (Scene::GetSystem<TweenSystem>()); game code goes through Tweens.
//
// Storage: slots live in fixed chunks that never move, so a slot reference survives tweens made by
// callbacks. Killing only marks a slot (and bumps its generation, which makes handles stale); slots are
// recycled at the end of the next update, never while a callback of theirs may be running.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Engine/Core/Scene.h"
#include "Engine/Tween/Sequence.h"
#include "Engine/Tween/Tween.h"
#include "Engine/Tween/TweenSlot.h"

namespace Engine {

class TweenSystem : public SceneSystem {
public:
    explicit TweenSystem(Scene& scene);
    ~TweenSystem() override;

    void AfterRoutines() override { Update(); }
    // Hiding an object stops, without completing, the tweens on it and its descendants (their transforms,
    // components, and renderers' own materials) and every sequence that holds one.
    void ObjectDeactivated(SceneObject& root) override;
    // Advances every top-level tween by its frame delta (scaled or unscaled), runs the callbacks, kills
    // tweens whose target is gone and recycles finished slots. A tween made earlier in the same frame
    // waits for the next one: its clock starts at the frame's time.
    void Update();

    // Live top-level tweens and sequences (a sequence's tweens count with it).
    size_t ActiveCount() const;
    // Slots made so far, in use or free; it stops growing once the scene has warmed up.
    size_t Capacity() const { return _chunks.size() * ChunkSize; }

    // The system a handle names, or null once that scene is gone.
    static TweenSystem* FromSerial(std::uint32_t serial);
    std::uint32_t Serial() const { return _serial; }

    // For Tweens and the handles. A fresh slot targets `target` (may be null) and is top level.
    TweenSlot& Acquire(Object* target, TweenKind kind);
    Tween HandleOf(const TweenSlot& slot) const { return Tween(_serial, slot.index, slot.generation); }
    Sequence SequenceHandleOf(const TweenSlot& slot) const {
        return Sequence(_serial, slot.index, slot.generation);
    }
    TweenSlot* Resolve(std::uint32_t index, std::uint32_t generation);

    void Kill(TweenSlot& slot, bool complete);
    // Tweens of `target` (or of a scene object and its components) and the sequences holding one or owned
    // by `target`; returns how many top-level tweens and sequences went.
    int KillTarget(const Object& target, bool complete);
    int KillAll(bool complete);
    // A live tween or sequence that KillTarget would stop.
    bool IsTweening(const Object& target) const;

    // Sequence building; false (and a logged error) when the change is refused.
    bool Insert(TweenSlot& sequence, TweenSlot& child, double at);
    bool Prepend(TweenSlot& sequence, TweenSlot& child);
    bool InsertCallback(TweenSlot& sequence, double at, std::function<void()> callback);
    bool AppendInterval(TweenSlot& sequence, double seconds);
    bool PrependInterval(TweenSlot& sequence, double seconds);

private:
    static constexpr size_t ChunkSize = 64;

    TweenSlot& At(std::uint32_t index) { return _chunks[index / ChunkSize][index % ChunkSize]; }
    const TweenSlot& At(std::uint32_t index) const { return _chunks[index / ChunkSize][index % ChunkSize]; }
    void Grow();
    bool Editable(const TweenSlot& sequence) const;
    void AddItem(TweenSlot& sequence, SequenceItem item);
    // `slot` passes `test`, or it is a sequence whose timeline holds, at any depth, a slot that does.
    template <class F> bool Holds(const TweenSlot& slot, const F& test) const {
        if (test(slot)) return true;
        for (const SequenceItem& item : slot.items)
            if (item.slot != NoSlot && Holds(At(item.slot), test)) return true;
        return false;
    }
    // The slot's target is alive and is `target` or a component of the scene object `target`.
    bool Matches(const TweenSlot& slot, const Object& target) const;
    // The slot's target is alive and on `root` or below it: a scene object, a component, or a renderer's
    // own material (collected into _hiddenMaterials on first need).
    bool OnSubtree(const TweenSlot& slot, const SceneObject& root, bool& materialsCollected);
    // The component that names a slot's callbacks in the log: its target's, else the owner of its nearest
    // enclosing sequence that has one.
    const Component* ContextOf(const TweenSlot& slot) const;

    void Advance(TweenSlot& slot, double time);
    // Puts a tween at `time` after its delay; false when it must die (target gone or a failing accessor).
    bool Goto(TweenSlot& slot, double time);
    bool GotoValue(TweenSlot& slot, double time);
    bool GotoSequence(TweenSlot& sequence, double time);
    // Moves a sequence's timeline to `position`, driving its items; false when a callback killed it.
    bool Drive(TweenSlot& sequence, double position);
    void DriveChild(TweenSlot& sequence, SequenceItem& item, double position, bool forward);
    // Puts every started item back to its start, last first, ready for the next pass.
    void Rewind(TweenSlot& sequence);
    bool Startup(TweenSlot& slot);
    bool Apply(TweenSlot& slot, float eased, int increments);

    void MarkDead(TweenSlot& slot);
    void Recycle();
    void Free(TweenSlot& slot);
    void Invoke(const std::function<void()>& callback, const Component* context, const char* what);

    std::uint32_t _serial;
    std::vector<std::unique_ptr<TweenSlot[]>> _chunks;
    std::vector<std::uint32_t> _free;            // recycled slot indices
    std::vector<std::uint32_t> _active;          // top-level slots in creation order
    std::vector<std::uint32_t> _dead;            // marked dead, recycled at the end of the update
    std::vector<const Object*> _hiddenMaterials; // scratch of ObjectDeactivated; keeps its capacity
    // The item lists of freed sequences, handed to the next sequences made whatever slot they land in, so
    // that once as many sequences have lived at once as will, a new one grows no list.
    std::vector<std::vector<SequenceItem>> _itemLists;
};

} // namespace Engine
