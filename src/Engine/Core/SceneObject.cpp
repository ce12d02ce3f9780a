/*
 * Runs the life cycle of an object's components: OnCreate once, then OnEnable and OnDisable as the
 * object or its ancestors are switched on and off. Whether an object is active is worked out by
 * climbing the transform hierarchy, not stored. Flags are set before the matching call-in, so a
 * call-in that changes the same object does not trigger itself again. The companion functions
 * order new components by what they need and say which may not be removed.
 */
#include "Engine/Core/SceneObject.h"

#include "Engine/Core/Scene.h"
#include "Engine/Core/Transform.h"

namespace Engine {

SceneObject::SceneObject(Scene& scene, std::string name) : _scene(&scene) {
    SetName(std::move(name));
}

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int layer) {
    // Layers are held within 0 to 31, so 40 becomes 31 and -1 becomes 0. The comparison uses the
    // clamped value, so repeating 40 reports no change.
    const int clamped = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
    if (clamped == _layer) return;
    _layer = clamped;
    if (_transform) _transform->ReportNote();
}

bool SceneObject::ActiveInHierarchy() const {
    // One inactive or pending ancestor is enough, which is how a copy's pending root holds back
    // its whole subtree.
    for (const SceneObject* o = this; o; o = o->ParentObject())
        if (!o->_activeSelf || o->_pending) return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    // Compares the state before and after the switch: under an inactive parent both are false, so
    // only the flag changes and no call-in runs.
    bool was = ActiveInHierarchy();
    _activeSelf = active;
    bool now = ActiveInHierarchy();
    if (!was && now)
        ActivateWalk();
    else if (was && !now)
        _scene->Deactivate(*this);
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
    return Attach(std::move(component), nullptr);
}

Component& SceneObject::Attach(std::unique_ptr<Component> component, const CompanionList* companions,
                               CallInSet callIns) {
    Component& ref = *component;
    // These fields must be set before RegisterComponent, which picks the pass lists from _callIns.
    ref._owner = this;
    ref._typeId = ComponentTypes::IdOf(typeid(ref));
    ref._companions = companions;
    ref._callIns = callIns;
    _components.push_back(std::move(component));
    _scene->RegisterComponent(ref);
    if (ActiveInHierarchy() && !IsDestroying()) {
        ref._created = true;
        Guard(&ref, "OnCreate", [&] { ref.OnCreate(); });
        // OnCreate may have switched the object off, so the state is asked again. On an inactive
        // object both steps are left to ActivateWalk.
        if (ActiveInHierarchy()) EnableComponent(ref);
    }
    return ref;
}

// Returns indexes into `pending` with companions ahead of those that need them, and appends
// missing ones. If A at index 0 needs an absent B, B is created at index 1 and the order is 1, 0.
std::vector<size_t> SceneObject::CompanionOrder(std::vector<PendingComponent>& pending) const {
    std::vector<size_t> order;
    order.reserve(pending.size());
    bool any = false;
    for (const PendingComponent& p : pending)
        any = any || (p.companions && !p.companions->empty());
    if (!any) {
        for (size_t i = 0; i < pending.size(); ++i)
            order.push_back(i);
        return order;
    }
    auto present = [&](const CompanionKind& kind) {
        for (const auto& c : _components)
            if (!c->IsDestroying() && kind.matches(*c)) return true;
        return false;
    };
    // Marked before their companions are placed, so companions that need each other end instead of
    // looping: the one reached first is attached last.
    std::vector<bool> placed(pending.size(), false);
    // Recursion is bounded by the number of distinct companion classes: each new entry is placed once.
    auto place = [&](auto& self, size_t index) -> void {
        if (placed[index]) return;
        placed[index] = true;
        if (const CompanionList* companions = pending[index].companions) {
            for (const CompanionKind* kind : *companions) {
                // A companion already attached to the object and not being destroyed is reused.
                if (present(*kind)) continue;
                size_t match = pending.size();
                for (size_t j = 0; j < pending.size() && match == pending.size(); ++j)
                    if (kind->matches(*pending[j].component)) match = j;
                if (match == pending.size()) {
                    pending.push_back({kind->create(), &kind->companions(), nullptr, kind->callIns});
                    placed.push_back(false);
                }
                self(self, match);
            }
        }
        order.push_back(index);
    };
    // `n` is fixed at the original size; appended entries are placed by the recursion that created
    // them.
    for (size_t i = 0, n = pending.size(); i < n; ++i)
        place(place, i);
    return order;
}

// With two matching companions the first may be destroyed, but then the second is refused, as the
// first no longer counts. A needing component that is itself being destroyed holds nothing back.
const Component* SceneObject::NeedsAsCompanion(const Component& component) const {
    auto standsIn = [&](const CompanionKind& kind) {
        for (const auto& other : _components)
            if (other.get() != &component && !other->IsDestroying() && kind.matches(*other)) return true;
        return false;
    };
    for (const auto& needing : _components) {
        if (needing.get() == &component || needing->IsDestroying() || !needing->_companions) continue;
        for (const CompanionKind* kind : *needing->_companions)
            if (kind->matches(component) && !standsIn(*kind)) return needing.get();
    }
    return nullptr;
}

void SceneObject::EnableComponent(Component& c) {
    if (c._live || !c._enabled || c.IsDestroying()) return;
    c._live = true;
    Guard(&c, "OnEnable", [&] { c.OnEnable(); });
}

void SceneObject::DisableComponent(Component& c) {
    if (!c._live) return;
    c._live = false;
    Guard(&c, "OnDisable", [&] { c.OnDisable(); });
}

void SceneObject::ActivateWalk() {
    // Index loops: a call-in may add components or children while we walk.
    for (size_t i = 0; i < _components.size(); ++i) {
        // Checked on every turn, since the previous call-in may have switched off or destroyed
        // this object.
        if (!ActiveInHierarchy() || IsDestroying()) return;
        Component* c = _components[i].get();
        if (c->IsDestroying()) continue;
        // Later activations skip OnCreate and only enable.
        if (!c->_created) {
            c->_created = true;
            Guard(c, "OnCreate", [&] { c->OnCreate(); });
        }
        if (ActiveInHierarchy()) EnableComponent(*c);
    }
    for (size_t i = 0; i < ChildCount(); ++i) {
        if (!ActiveInHierarchy()) return;
        SceneObject& child = Child(i);
        if (child.ActiveInHierarchy()) child.ActivateWalk();
    }
}

void SceneObject::DeactivateWalk() {
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        // Stopped before OnDisable, and even for components that are not live.
        _scene->StopRoutines(*c);
        DisableComponent(*c);
    }
    for (size_t i = 0; i < ChildCount(); ++i) {
        SceneObject& child = Child(i);
        // A child switched off by itself was already disabled. Only its own flag is tested,
        // because the root's flag may already be cleared and ActiveInHierarchy would then be false
        // for every child.
        if (child._activeSelf) child.DeactivateWalk();
    }
}

void SceneObject::Destroy() {
    _scene->Destroy(*this);
}

size_t SceneObject::ChildCount() const {
    return _transform->Children().size();
}
SceneObject& SceneObject::Child(size_t index) const {
    return _transform->Children()[index]->GetSceneObject();
}
SceneObject* SceneObject::ParentObject() const {
    Transform* parent = _transform->Parent();
    return parent ? &parent->GetSceneObject() : nullptr;
}

} // namespace Engine
