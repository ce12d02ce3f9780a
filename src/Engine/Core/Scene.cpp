#include "Engine/Core/Scene.h"

#include <algorithm>

#include <fmt/format.h>

#include "Engine/Core/BlockPool.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Log.h"

namespace Engine {

namespace {
Scene* g_current = nullptr;
// Slack for comparing summed times. With a fixed step of 0.02 and an accumulator at 0.0199999,
// adding 0.000001 gives 0.0200009, so rounding does not push the step into the next frame.
constexpr double TimeEpsilon = 1e-6;
} // namespace

bool Guard(const Component* component, const char* what, const std::function<void()>& call) {
    return RunGuarded(component, what, call);
}

Scene::Scene() {
    g_current = this;
    ClassWideRegistry::ResetAll();
}

Scene::~Scene() {
    // From here on Destroy does nothing, StartRoutine refuses, and FreeObject leaves the object
    // storage alone.
    _tearingDown = true;
    // Routine frames may hold Refs and locals with destructors; end them before their owners go.
    for (size_t i = 0; i < _routines.size(); ++i)
        EndRoutine(i);
    _routines.clear();
    // Walks a copy, because a call-in that creates an object appends to _roots. The two loops let
    // every OnDisable of the active roots run before the first object is freed.
    std::vector<SceneObject*> roots = _roots;
    for (SceneObject* root : roots)
        if (root->ActiveInHierarchy()) root->DeactivateWalk();
    for (SceneObject* root : roots)
        EndLife(*root);
    _roots.clear();
    for (auto& pass : _passes)
        pass.clear();
    // FreeObject kept these shells during teardown. They go before the systems, so the systems
    // outlive every object.
    _objects.clear();
    _systems.clear();
    // A scene constructed later may already have taken over as current; leave that one in place.
    if (g_current == this) g_current = nullptr;
}

Scene* Scene::Current() {
    return g_current;
}

SceneObject& Scene::NewObject(std::string name) {
    auto object = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    SceneObject& ref = *object;
    // The object's own position in _objects, taken before the push. FreeObject relies on it to
    // remove the object without a search.
    ref._index = _objects.size();
    _objects.push_back(std::move(object));
    auto transform = std::make_unique<Transform>();
    // Must be set before Attach, which asks ActiveInHierarchy, and that climbs to the parent
    // through this pointer.
    ref._transform = transform.get();
    AddRoot(ref);
    ref.Attach(std::move(transform));
    return ref;
}

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
    SceneObject& object = NewObject(std::move(name));
    if (parent) object.GetTransform().SetParent(parent, false);
    return object;
}

SceneObject& Scene::BuildNode(const TemplateNode& node,
                              std::vector<std::pair<Component*, const TemplateComponent*>>& setups) {
    SceneObject& object = NewObject(node.name);
    object._pending = true;
    object._tag = node.tag;
    object.SetLayer(node.layer);
    object._activeSelf = node.active;
    Transform& t = object.GetTransform();
    t._localPosition = node.position;
    t._localRotation = node.rotation;
    t._localScale = node.scale;
    t._worldStale = true; // no children yet, so the subtree is this transform alone
    std::vector<SceneObject::PendingComponent> pending;
    pending.reserve(node.components.size());
    for (const TemplateComponent& c : node.components)
        pending.push_back({c.create(), c.companions ? &c.companions() : nullptr, &c, c.callIns});
    for (size_t i : object.CompanionOrder(pending)) {
        const TemplateComponent* source = pending[i].source;
        Component& component =
            object.Attach(std::move(pending[i].component), pending[i].companions, pending[i].callIns);
        if (source) setups.emplace_back(&component, source);
    }
    for (const TemplateNode& childNode : node.children) {
        SceneObject& child = BuildNode(childNode, setups);
        child.GetTransform().SetParent(&t, false);
        child._pending = false; // from here the root's pending flag keeps the whole copy inactive
    }
    return object;
}

// Builds the nodes inactive, then applies their field values. A scene copy (several top-level nodes)
// resolves paths from the names of its top objects, even when it has only one; a template copy from its
// root.
std::vector<SceneObject*> Scene::BuildCopy(const std::vector<const TemplateNode*>& nodes, bool sceneCopy) {
    std::vector<SceneObject*> built;
    // Filled across all nodes before any value is applied, so a field can refer to a component in
    // a node built later.
    std::vector<std::pair<Component*, const TemplateComponent*>> setups;
    for (const TemplateNode* node : nodes)
        built.push_back(&BuildNode(*node, setups));
    // A template copy takes built[0], so `nodes` must not be empty. Load returns early on an empty
    // list and Instantiate passes exactly one node.
    CopyContext context = sceneCopy ? CopyContext(built) : CopyContext(*built[0]);
    // Each setter is guarded on its own: one that throws is logged and the rest still run. The
    // init-capture copies the pointer, since a C++17 lambda cannot capture a structured binding.
    for (auto& [component, source] : setups)
        for (auto& apply : source->setup)
            Guard(component, "field setup", [&, component = component] { apply(*component, context); });
    return built;
}

// Puts a built copy's root under `parent` (keeping its local pose) and runs the creation steps.
SceneObject& Scene::Activate(SceneObject& root, Transform* parent, const Vector3* position,
                             const Quaternion* rotation) {
    // Parenting comes first so that the pose set next is a world pose under the final parent. The
    // root is still pending, so the move itself activates nothing. `position` and `rotation` are
    // given together or not at all.
    root.GetTransform().SetParent(parent, false);
    if (position) root.GetTransform().SetPositionAndRotation(*position, *rotation);
    root._pending = false;
    // Under an inactive parent nothing runs now; the creation steps wait until a later activation
    // walk reaches the copy.
    if (root.ActiveInHierarchy()) root.ActivateWalk();
    return root;
}

SceneObject& Scene::Instantiate(const Template& source, const Vector3& position, const Quaternion& rotation,
                                Transform* parent) {
    return Activate(*BuildCopy({&source.root}, false)[0], parent, &position, &rotation);
}

SceneObject& Scene::Instantiate(const Template& source, Transform* parent) {
    return Activate(*BuildCopy({&source.root}, false)[0], parent, nullptr, nullptr);
}

void Scene::Load(const Template& source) {
    // Settings are applied before any object exists, and also when the template has no nodes.
    for (const std::function<void()>& apply : source.settings)
        apply();
    std::vector<const TemplateNode*> nodes;
    for (const TemplateNode& node : source.root.children)
        nodes.push_back(&node);
    if (nodes.empty()) return;
    std::vector<SceneObject*> built = BuildCopy(nodes, true);
    // All flags are cleared before the first walk, so an OnCreate in the first top object already
    // sees the later ones as active. That call-in may also destroy a later top, hence the check in
    // the second loop.
    for (SceneObject* top : built)
        top->_pending = false;
    // Every active object is created and enabled before the first frame, tops in file order.
    for (SceneObject* top : built)
        if (!top->IsDestroying() && top->ActiveInHierarchy()) top->ActivateWalk();
}

void Scene::Restart(const Template& source) {
    g_current = this;
    // Destroying may make more objects (an OnDestroy handler spawning one): go on until none is left, a
    // few rounds at most, so that a handler which always makes another cannot hold the restart for ever.
    constexpr int MaximumRounds = 8;
    for (int round = 0; round < MaximumRounds && !_roots.empty(); ++round) {
        std::vector<SceneObject*> roots = _roots;
        for (SceneObject* root : roots)
            Destroy(*root);
        DestroyQueuedNow();
    }
    ClassWideRegistry::ResetAll();
    // Game time runs on, but what the old scene set of the clock (a slow motion it was in) goes with it.
    const Clock fresh;
    _clock.timeScale = fresh.timeScale;
    _clock.fixedDeltaTime = fresh.fixedDeltaTime;
    _clock.targetFrameRate = fresh.targetFrameRate;
    _clock.physicsAccumulator = 0;
    Load(source);
}

void Scene::DestroyQueuedNow() {
    FlushDestroyed();
    CompactComponents();
}

void Scene::Destroy(SceneObject& object) {
    if (_tearingDown || object._destroying) return;
    // The whole subtree is marked at once, but only the top object's token is queued, because
    // EndLife takes the children along. Marked components that are already started still get their
    // frame passes until the flush, as RunPass does not test for destruction.
    object.VisitDepthFirst(true, [](const SceneObject& o) {
        const_cast<SceneObject&>(o)._destroying = true;
        return true;
    });
    object._destroying = true;
    _destroyQueue.push_back(object.Token());
}

void Scene::Destroy(Component& component) {
    if (_tearingDown || component._destroying) return;
    if (dynamic_cast<Transform*>(&component)) {
        Log::Error("A Transform cannot be destroyed on its own; destroy its scene object instead",
                   &component);
        return;
    }
    // A companion may go only when no remaining component on the object depends on it, or when
    // another one can take its place.
    if (const Component* needing = component.GetSceneObject().NeedsAsCompanion(component)) {
        Log::Error(
            fmt::format("The {} of \"{}\" cannot be destroyed while its {} needs it; destroy that first",
                        component.FullTypeName(), component.Name(), needing->FullTypeName()),
            &component);
        return;
    }
    component._destroying = true;
    _destroyQueue.push_back(component.Token());
}

void Scene::AddRoot(SceneObject& object) {
    _roots.push_back(&object);
}
void Scene::RemoveRoot(SceneObject& object) {
    // Erasing keeps the order of the other roots, which Find, FindNamed and teardown follow.
    _roots.erase(std::remove(_roots.begin(), _roots.end(), &object), _roots.end());
}

SceneObject* Scene::Find(std::string_view path) const {
    // For "Canvas/Joystick/Knob" the root name is "Canvas" and "Joystick/Knob" goes to that root's
    // transform. Without a slash the whole path is the root name.
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (SceneObject* root : _roots) {
        if (root->Name() != first || root->IsDestroying()) continue;
        if (slash == std::string_view::npos) return root;
        // When this root lacks the rest of the path, the search goes on to later roots of the same
        // name.
        if (Transform* t = root->GetTransform().Find(path.substr(slash + 1))) return &t->GetSceneObject();
    }
    return nullptr;
}

const SceneObject* Scene::FindNamed(std::string_view name) const {
    const SceneObject* found = nullptr;
    for (const SceneObject* root : _roots) {
        root->VisitDepthFirst(true, [&](const SceneObject& object) {
            if (object.Name() == name) found = &object;
            return !found;
        });
        if (found) break;
    }
    return found;
}

void Scene::RegisterComponent(Component& component) {
    for (int index = 0; index < CallInCount; ++index) {
        const CallIn pass = static_cast<CallIn>(index);
        // The first-frame list takes every component, even one without OnFirstFrame, because
        // leaving that list is what sets _started, and RunPass skips whatever is not started.
        if (pass != CallIn::FirstFrame && !(component._callIns & CallInBit(pass))) continue;
        std::vector<Component*>& list = _passes[index];
        // Remembers the position in this list so that Unlist needs no search. CompactComponents
        // must keep it up to date.
        component._slots[index] = list.size();
        list.push_back(&component);
    }
}

void Scene::Unlist(Component& component) {
    for (int index = 0; index < CallInCount; ++index) {
        std::vector<Component*>& list = _passes[index];
        const size_t slot = component._slots[index];
        // The slot number means nothing for a list the component never joined, so the entry is
        // compared first. Nulling instead of erasing keeps the indexes of a pass that is running
        // right now.
        if (slot < list.size() && list[slot] == &component) list[slot] = nullptr;
    }
    _componentsDirty = true;
}

// Index loop: a call-in may add components, which join the end of the list (not yet started, so skipped).
template <class Call> void Scene::RunPass(CallIn pass, const char* what, Call call) {
    // Call-ins can make this list reallocate, but the array holding it stays put, so the reference
    // holds. Each entry is read again by index, and one disabled or removed earlier in the pass is
    // skipped.
    std::vector<Component*>& list = _passes[static_cast<int>(pass)];
    for (size_t i = 0; i < list.size(); ++i) {
        Component* comp = list[i];
        if (comp && comp->_live && comp->_started) RunGuardedInline(comp, what, [&] { call(*comp); });
    }
}

void Scene::Advance(float unscaledDelta) {
    g_current = this;
    // A stall is cut short: a delta of 2 seconds counts as one third of a second, and a negative
    // one as zero.
    float dt = std::clamp(unscaledDelta, 0.0f, MaximumDeltaTime);
    Clock& c = _clock;
    ++c.frameCount;
    c.unscaledDeltaTime = dt;
    c.unscaledTime += dt;
    c.deltaTime = dt * c.timeScale;
    c.time += c.deltaTime;

    // Physics on a fixed step of scaled time.
    c.physicsAccumulator += c.deltaTime;
    // With fixedDeltaTime 0.02 and 0.05 accumulated, two steps run (0.05 to 0.03 to 0.01) and 0.01
    // carries over to the next frame. The step length must be above zero for the loop to end.
    while (c.physicsAccumulator + TimeEpsilon >= c.fixedDeltaTime) {
        c.physicsAccumulator -= c.fixedDeltaTime;
        RunPhysicsStep();
    }
    // The tolerance can let a step run slightly early and leave a tiny negative rest.
    if (c.physicsAccumulator < 0) c.physicsAccumulator = 0;

    // Newcomers first: components made later this frame wait for the next.
    std::vector<Component*>& newcomers = _passes[static_cast<int>(CallIn::FirstFrame)];
    const size_t newcomerCount = newcomers.size();
    for (size_t i = 0; i < newcomerCount; ++i) {
        Component* comp = newcomers[i];
        // A newcomer that is not live stays on the list and is tried again every frame, so a
        // disabled component gets its OnFirstFrame once it has been enabled.
        if (!comp || !comp->_live || comp->_started || comp->_destroying) continue;
        // Physics has already run, so a component's first OnPhysicsStep comes in a later frame
        // than its start.
        comp->_started = true;
        newcomers[i] = nullptr; // started for good: off the list at the frame's end
        _componentsDirty = true;
        if (comp->_callIns & CallInBit(CallIn::FirstFrame))
            RunGuardedInline(comp, "OnFirstFrame", [comp] { comp->OnFirstFrame(); });
    }
    RunPass(CallIn::Frame, "OnFrame", [](Component& comp) { comp.OnFrame(); });
    RunRoutines();
    for (size_t i = 0; i < _systems.size(); ++i) // a system may be made during a pass
        _systems[i]->AfterRoutines();
    RunPass(CallIn::LateFrame, "OnLateFrame", [](Component& comp) { comp.OnLateFrame(); });
    for (size_t i = 0; i < _systems.size(); ++i) // a system may be made during a pass
        _systems[i]->AfterLateFrame();
    // Destruction leaves null slots behind, so compaction follows it and the next frame begins
    // with dense lists.
    FlushDestroyed();
    CompactComponents();
    for (size_t i = 0; i < _systems.size(); ++i) // a system may be made during a pass
        _systems[i]->EndOfFrame();
}

// Destruction and teardown call DeactivateWalk directly, so systems hear only of objects that go
// inactive but live on.
void Scene::Deactivate(SceneObject& root) {
    root.DeactivateWalk();
    if (_tearingDown) return;
    for (size_t i = 0; i < _systems.size(); ++i)
        _systems[i]->ObjectDeactivated(root);
}

void Scene::RunPhysicsStep() {
    _clock.inPhysicsStep = true;
    RunPass(CallIn::PhysicsStep, "OnPhysicsStep", [](Component& comp) { comp.OnPhysicsStep(); });
    for (size_t i = 0; i < _systems.size(); ++i) // a system may be made during a pass
        _systems[i]->PhysicsStep(_clock.fixedDeltaTime);
    _clock.inPhysicsStep = false;
}

RoutineHandle Scene::StartRoutine(Component& owner, Routine routine) {
    // Release hands over the coroutine frame, so every path from here must destroy it or store it
    // in _routines.
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    if (!owner._owner || !owner._owner->ActiveInHierarchy() || owner._destroying || _tearingDown) {
        handle.destroy();
        Log::Error(
            fmt::format("A routine could not be started because the object \"{}\" is inactive", owner.Name()),
            &owner);
        return {};
    }
    auto control = std::allocate_shared<RoutineControl>(PoolAllocator<RoutineControl>(RoutinePool()));
    _routines.push_back(RoutineEntry{&owner, owner.Token(), handle, control});
    // The first resume happens inside this call. A routine that does not wait is already finished
    // when its handle is returned, and the shared control block outlives its entry.
    Resume(_routines.size() - 1);
    return RoutineHandle(control);
}

// Index loops below: destroying a frame runs its locals' destructors, which may start routines elsewhere
// and so grow the list.
void Scene::StopRoutines(const Component& owner) {
    for (size_t i = 0; i < _routines.size(); ++i)
        if (_routines[i].owner == &owner) EndRoutine(i);
}

void Scene::EndRoutinesOf(const SceneObject& object) {
    for (size_t i = 0; i < _routines.size(); ++i) {
        const RoutineEntry& r = _routines[i];
        // The token is tested first because `owner` is a raw pointer that may be followed only
        // while its component exists.
        if (r.handle && r.ownerToken->object && r.owner->_owner == &object) EndRoutine(i);
    }
}

// A routine in use (it is running and stopped itself or its owner, or its condition did) cannot be
// destroyed under its own feet; it is destroyed as soon as it hands control back.
void Scene::EndRoutine(size_t index) {
    RoutineEntry& r = _routines[index];
    if (!r.handle) return;
    // Set even when the frame is busy: Resume and RunRoutines read it once control returns and
    // finish the routine then. Holders of the handle see it as not running at once.
    r.control->stopRequested = true;
    r.control->running = false;
    if (!r.handle.promise().busy) FinishRoutine(index);
}

void Scene::Resume(size_t index) {
    Routine::Handle handle = _routines[index].handle;
    Component* owner = _routines[index].owner;
    // The promise lives in the coroutine frame, not in the list, so this reference survives growth
    // of _routines.
    auto& promise = handle.promise();
    promise.wait = WaitKind::None;
    promise.until = nullptr;
    promise.busy = true;
    handle.resume(); // may start routines: _routines may grow, so re-index afterwards
    promise.busy = false;
    if (promise.error) {
        // Copied out of the frame, then rethrown inside Guard so that it is logged like an
        // exception from a call-in. The routine ends either way.
        std::exception_ptr error = promise.error;
        Guard(owner, "routine", [&] { std::rethrow_exception(error); });
        FinishRoutine(index);
    } else if (handle.done() || _routines[index].control->stopRequested) {
        FinishRoutine(index);
    }
}

void Scene::FinishRoutine(size_t index) {
    RoutineEntry& r = _routines[index];
    if (!r.handle) return;
    r.control->running = false;
    Routine::Handle handle = r.handle;
    // Cleared before destroy, because destructors of the frame's locals may start routines, which
    // can move the list and leave `r` dangling, or may stop this same routine, which must then
    // find nothing to do.
    r.handle = {};
    handle.destroy();
}

void Scene::RunRoutines() {
    // Routines started during the loop already had their first resume in StartRoutine, so they
    // wait for the next frame.
    const size_t count = _routines.size();
    const double now = _clock.time;
    for (size_t i = 0; i < count; ++i) {
        // No reference into the list is held across a call out: a condition may start routines.
        if (!_routines[i].handle) continue;
        if (_routines[i].control->stopRequested || !_routines[i].ownerToken->object) {
            FinishRoutine(i);
            continue;
        }
        Component* owner = _routines[i].owner;
        auto& promise = _routines[i].handle.promise();
        bool ready = false;
        switch (promise.wait) {
        case WaitKind::None:
            ready = true;
            break;
        case WaitKind::NextFrame:
            // A routine suspended in frame 41 is resumed in frame 42, even when it began waiting
            // earlier in the same frame's OnFrame pass.
            ready = _clock.frameCount > promise.suspendedAt;
            break;
        case WaitKind::Seconds:
            ready = now + TimeEpsilon >= promise.resumeAt;
            break;
        case WaitKind::Until: {
            promise.busy = true;
            // An empty condition counts as met. One that throws ends the routine. The busy flag
            // keeps the frame alive if the condition stops its own routine.
            bool ok = Guard(owner, "routine condition", [&] { ready = !promise.until || promise.until(); });
            promise.busy = false;
            if (!ok || _routines[i].control->stopRequested) {
                FinishRoutine(i);
                continue;
            }
            // A condition is first tested in the frame after the routine suspended.
            if (_clock.frameCount <= promise.suspendedAt) ready = false;
            break;
        }
        }
        if (ready) Resume(i);
    }
    // Finished entries are dropped only here, so indexes held by Resume or EndRoutine stay valid
    // during the loop.
    _routines.erase(
        std::remove_if(_routines.begin(), _routines.end(), [](const RoutineEntry& r) { return !r.handle; }),
        _routines.end());
}

void Scene::FlushDestroyed() {
    // Destroying may destroy more (OnDestroy handlers); keep going until nothing is left.
    while (!_destroyQueue.empty()) {
        std::vector<std::shared_ptr<LifeToken>> queue;
        // Handlers push onto the emptied member queue while this batch is walked; the outer loop
        // then picks up the new batch.
        queue.swap(_destroyQueue);
        for (auto& token : queue) {
            Object* target = token->object;
            // The target died earlier, for example a component queued on its own after the object
            // holding it.
            if (!target) continue;
            if (auto* object = dynamic_cast<SceneObject*>(target))
                DestroyNow(*object);
            else if (auto* component = dynamic_cast<Component*>(target))
                DestroyNow(*component);
        }
    }
}

void Scene::DestroyNow(SceneObject& object) {
    // Runs OnDisable over the whole subtree while all of it still exists; EndLife then frees from
    // the leaves up.
    if (object.ActiveInHierarchy()) object.DeactivateWalk();
    EndLife(object);
}

// OnDestroy for the subtree, children first, then frees it.
void Scene::EndLife(SceneObject& object) {
    // Counts down because FreeObject takes each child out of this object's child list, which would
    // shift the later ones.
    for (size_t i = object.ChildCount(); i-- > 0;)
        EndLife(object.Child(i));
    for (size_t i = 0; i < object._components.size(); ++i) {
        Component* c = object._components[i].get();
        StopRoutines(*c);
        // Catches a component that is still live after the deactivation walk, so OnDisable always
        // comes before OnDestroy. OnDestroy runs only for components that had their OnCreate.
        if (c->_live) {
            c->_live = false;
            Guard(c, "OnDisable", [c] { c->OnDisable(); });
        }
        if (c->_created) Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
    }
    FreeObject(object);
}

void Scene::DestroyNow(Component& component) {
    SceneObject& owner = component.GetSceneObject();
    StopRoutines(component);
    if (component._live) {
        component._live = false;
        Guard(&component, "OnDisable", [&] { component.OnDisable(); });
    }
    if (component._created) Guard(&component, "OnDestroy", [&] { component.OnDestroy(); });
    StopRoutines(component); // anything its last call-ins started
    // Must precede the erase, which frees the component and would leave its pointer in the pass
    // lists.
    Unlist(component);
    auto& list = owner._components;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &component; }),
               list.end());
}

void Scene::FreeObject(SceneObject& object) {
    // Children were freed first by EndLife; detach from the parent without activation walks.
    Transform& t = object.GetTransform();
    if (Transform* parent = t._parent) {
        auto& siblings = parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
        t._parent = nullptr;
        t.InvalidateWorld();
    } else if (!_tearingDown) {
        RemoveRoot(object);
    }
    EndRoutinesOf(object); // anything its last call-ins started
    for (auto& c : object._components)
        Unlist(*c);
    _componentsDirty = true;
    object._components.clear();
    if (_tearingDown) return; // the object storage is cleared as a whole
    size_t index = object._index;
    if (index != _objects.size() - 1) {
        std::swap(_objects[index], _objects.back());
        _objects[index]->_index = index;
    }
    _objects.pop_back();
}

void Scene::CompactComponents() {
    if (!_componentsDirty) return;
    _componentsDirty = false;
    for (int index = 0; index < CallInCount; ++index) {
        std::vector<Component*>& list = _passes[index];
        // Slides live entries down in place, keeping their order: [A, null, B] becomes [A, B] with
        // B's slot changed from 2 to 1. It runs after the frame's passes, when no loop depends on
        // old indexes.
        size_t write = 0;
        for (size_t read = 0; read < list.size(); ++read) {
            Component* c = list[read];
            if (!c) continue;
            c->_slots[index] = write;
            list[write++] = c;
        }
        list.resize(write);
    }
}

} // namespace Engine
