// Stopping tweens: one by its handle (completed or not), all of a target or of a scene object's components,
// all of a scene, and those of a subtree that is switched off. A sequence goes as a whole.
#include <algorithm>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Tween/TweenSystem.h"
#include "Engine/Tween/TweenTiming.h"

namespace Engine {

void TweenSystem::Kill(TweenSlot& s, bool complete) {
    if (!s.used || s.killed) return;
    if (s.parent != NoSlot) {
        Log::Warning("A tween inside a sequence is killed with its sequence, not on its own", s.logContext);
        return;
    }
    if (!complete) {
        MarkDead(s);
        return;
    }
    // An endless tween completes the loop it is in.
    if (s.loops < 0) s.loops = s.loopIndex + 1;
    const std::uint32_t generation = s.generation;
    const bool alive = Goto(s, FullDuration(s));
    if (s.generation != generation) return;
    MarkDead(s);
    if (alive && s.onComplete) Invoke(s.onComplete, s.logContext, "tween OnComplete");
}

bool TweenSystem::Matches(const TweenSlot& s, const Object& target) const {
    if (!s.target || !s.token || !s.token->object) return false;
    // A scene object stands for tweens of its components (its Transform, a renderer's image...).
    return s.target == &target || s.holder == &target;
}

const Component* TweenSystem::ContextOf(const TweenSlot& s) const {
    const TweenSlot* at = &s;
    while (!at->logContext && at->parent != NoSlot)
        at = &At(at->parent);
    return at->logContext;
}

// A sequence goes as a whole when it holds a tween on the target at any depth; killing it kills what it
// holds, so it counts once however many such tweens it has.
int TweenSystem::KillTarget(const Object& target, bool complete) {
    int killed = 0;
    const size_t count = _active.size(); // completing may start tweens; they are not this kill's
    for (size_t i = 0; i < count; ++i) {
        TweenSlot& s = At(_active[i]);
        if (!s.used || s.killed || s.parent != NoSlot) continue;
        if (!Holds(s, [&](const TweenSlot& slot) { return Matches(slot, target); })) continue;
        Kill(s, complete);
        ++killed;
    }
    return killed;
}

bool TweenSystem::OnSubtree(const TweenSlot& s, const SceneObject& root, bool& materialsCollected) {
    if (!s.target || !s.token || !s.token->object) return false;
    if (s.holder) {
        for (const SceneObject* object = s.holder; object; object = object->ParentObject())
            if (object == &root) return true;
        return false;
    }
    // Materials are assets: only those the subtree's renderers own are its own.
    if (!materialsCollected) {
        materialsCollected = true;
        root.VisitDepthFirst(true, [this](const SceneObject& o) {
            for (const auto& c : o.Components())
                if (auto* renderer = dynamic_cast<Renderer*>(c.get()); renderer && renderer->HasOwnMaterial())
                    _hiddenMaterials.push_back(&renderer->OwnMaterial());
            return true;
        });
    }
    return std::find(_hiddenMaterials.begin(), _hiddenMaterials.end(), s.target) != _hiddenMaterials.end();
}

void TweenSystem::ObjectDeactivated(SceneObject& root) {
    if (_active.empty() || root.ActiveInHierarchy()) return; // an OnDisable may have switched it back on
    bool materialsCollected = false;
    _hiddenMaterials.clear();
    for (std::uint32_t index : _active) {
        TweenSlot& s = At(index);
        if (!s.used || s.killed || s.parent != NoSlot) continue;
        if (Holds(s, [&](const TweenSlot& slot) { return OnSubtree(slot, root, materialsCollected); }))
            MarkDead(s); // no callbacks run, so _active cannot change under this loop
    }
    _hiddenMaterials.clear();
}

int TweenSystem::KillAll(bool complete) {
    int killed = 0;
    const size_t count = _active.size();
    for (size_t i = 0; i < count; ++i) {
        TweenSlot& s = At(_active[i]);
        if (!s.used || s.killed || s.parent != NoSlot) continue;
        Kill(s, complete);
        ++killed;
    }
    return killed;
}

bool TweenSystem::IsTweening(const Object& target) const {
    for (std::uint32_t index : _active) {
        const TweenSlot& s = At(index);
        if (s.used && !s.killed && s.parent == NoSlot &&
            Holds(s, [&](const TweenSlot& slot) { return Matches(slot, target); }))
            return true;
    }
    return false;
}

} // namespace Engine
