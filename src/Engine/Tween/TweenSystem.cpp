// The tween system's slot storage: handing out, resolving and recycling slots, and finding a system by its
// serial. Playing tweens is in TweenPlayback, sequences in TweenSequences, stopping them in TweenKilling.
#include "Engine/Tween/TweenSystem.h"

#include <algorithm>
#include <utility>

#include "Engine/Core/Event.h"
#include "Engine/Core/SceneObject.h"

namespace Engine {

namespace {

// Starts at 1 because 0 is the serial of an empty handle.
std::uint32_t g_nextSerial = 1;

std::vector<TweenSystem*>& Systems() {
    static std::vector<TweenSystem*> systems;
    return systems;
}

} // namespace

TweenSystem::TweenSystem(Scene& scene) : SceneSystem(scene), _serial(g_nextSerial++) {
    Systems().push_back(this);
    _hiddenMaterials.reserve(64);
}

TweenSystem::~TweenSystem() {
    auto& systems = Systems();
    systems.erase(std::remove(systems.begin(), systems.end(), this), systems.end());
}

// A handle that outlives its scene gets null here, because the destructor took the system off the
// list.
TweenSystem* TweenSystem::FromSerial(std::uint32_t serial) {
    if (serial == 0) return nullptr;
    for (TweenSystem* system : Systems())
        if (system->_serial == serial) return system;
    return nullptr;
}

void TweenSystem::Grow() {
    const auto base = static_cast<std::uint32_t>(_chunks.size() * ChunkSize);
    _chunks.push_back(std::make_unique<TweenSlot[]>(ChunkSize));
    _free.reserve(_free.size() + ChunkSize);
    _active.reserve(Capacity());
    _dead.reserve(Capacity());
    _itemLists.reserve(Capacity());
    // Lowest index on top, so slots are handed out in order.
    for (size_t i = ChunkSize; i-- > 0;) {
        TweenSlot& slot = _chunks.back()[i];
        slot.index = base + static_cast<std::uint32_t>(i);
        _free.push_back(slot.index);
    }
}

TweenSlot& TweenSystem::Acquire(Object* target, TweenKind kind) {
    if (_free.empty()) Grow();
    TweenSlot& s = At(_free.back());
    _free.pop_back();
    s.used = true;
    s.kind = kind;
    s.ease = kind == TweenKind::Sequence ? Ease::Linear : Ease::OutQuad;
    s.createdFrame = _scene.GetClock().frameCount;
    if (kind == TweenKind::Sequence && s.items.capacity() == 0 && !_itemLists.empty()) {
        s.items = std::move(_itemLists.back());
        _itemLists.pop_back();
    }
    s.target = target;
    if (target) {
        s.token = target->Token();
        s.logContext = dynamic_cast<const Component*>(target);
        s.holder = s.logContext ? &s.logContext->GetSceneObject() : dynamic_cast<const SceneObject*>(target);
    }
    _active.push_back(s.index);
    return s;
}

// The generation tells a reused slot from the one the handle was made for; MarkDead raises it, so
// handles go stale at the moment of the kill and not only when the slot is freed.
TweenSlot* TweenSystem::Resolve(std::uint32_t index, std::uint32_t generation) {
    if (index >= Capacity()) return nullptr;
    TweenSlot& s = At(index);
    return s.used && !s.killed && s.generation == generation ? &s : nullptr;
}

// Nested tweens are left out, so a sequence counts as one whatever it holds.
size_t TweenSystem::ActiveCount() const {
    size_t count = 0;
    for (std::uint32_t index : _active) {
        const TweenSlot& s = At(index);
        if (s.used && !s.killed && s.parent == NoSlot) ++count;
    }
    return count;
}

// Retires a slot together with all it holds. The early return keeps a slot from entering _dead
// twice, and the contents stay in place until Free, so a callback that kills its own tween does
// not destroy itself while running.
void TweenSystem::MarkDead(TweenSlot& s) {
    if (!s.used || s.killed) return;
    s.killed = true;
    ++s.generation;
    _dead.push_back(s.index);
    for (SequenceItem& item : s.items)
        if (item.slot != NoSlot) MarkDead(At(item.slot));
}

void TweenSystem::Recycle() {
    _active.erase(std::remove_if(_active.begin(), _active.end(),
                                 [this](std::uint32_t index) {
                                     const TweenSlot& s = At(index);
                                     // Nested slots leave the list as well, though still in use;
                                     // their sequence keeps them and retires them through
                                     // MarkDead. The filter runs before Free, which wipes the
                                     // flags it looks at.
                                     return !s.used || s.killed || s.parent != NoSlot;
                                 }),
                  _active.end());
    // Freeing destroys callbacks and their captures; should that kill more tweens, the list grows under
    // this loop, hence the index.
    for (size_t i = 0; i < _dead.size(); ++i)
        Free(At(_dead[i]));
    _dead.clear();
}

void TweenSystem::Free(TweenSlot& s) {
    if (!s.used) return;
    const std::uint32_t index = s.index;
    const std::uint32_t generation = s.generation;
    std::vector<SequenceItem> items = std::move(s.items);
    items.clear();
    TweenPath path = std::move(s.path);
    path.Clear();
    s = TweenSlot{};
    s.index = index;
    s.generation = generation;
    if (items.capacity() > 0 && _itemLists.size() < _itemLists.capacity())
        _itemLists.push_back(std::move(items));
    else
        s.items = std::move(items);
    s.path = std::move(path);
    _free.push_back(index);
}

// Gives callers no sign of failure, unlike the custom accessors, whose exceptions are caught in
// Startup and Apply and end the tween.
void TweenSystem::Invoke(const std::function<void()>& callback, const Component* context, const char* what) {
    RunGuarded(context, what, callback);
}

} // namespace Engine
