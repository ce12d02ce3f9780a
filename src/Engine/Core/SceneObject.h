// A named object in the scene with a tag, a layer, an own active flag, one Transform and an ordered list of
// components. Objects are owned by their Scene; code keeps Ref<SceneObject>, never raw pointers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/ComponentCast.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/Requires.h"

namespace Engine {

class Component;
class Transform;
class Scene;
struct TemplateComponent;

class SceneObject : public Object {
public:
    ~SceneObject() override;

    Scene& GetScene() const { return *_scene; }
    Transform& GetTransform() const { return *_transform; }

    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return _activeSelf; }
    // It and all its ancestors are active.
    bool ActiveInHierarchy() const;
    // Runs OnCreate/OnEnable or OnDisable on this object and its descendants whose activity changes.
    // Switching off also tells the scene's systems, so the tweens of the subtree stop.
    void SetActive(bool active);

    // Adds a component, after the companions its class requires that the object lacks (see Requires.h).
    // On an object active in the hierarchy each is created and enabled at once, companions first.
    template <class T, class... Args> T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        std::vector<PendingComponent> pending;
        pending.push_back(
            {std::make_unique<T>(std::forward<Args>(args)...), &CompanionsOf<T>(), nullptr, CallInsOf<T>()});
        T& ref = static_cast<T&>(*pending.front().component);
        for (size_t i : CompanionOrder(pending))
            Attach(std::move(pending[i].component), pending[i].companions, pending[i].callIns);
        return ref;
    }
    // Attaches an already constructed component as it is, without companions. Its class is not known here,
    // so every frame pass visits it.
    Component& Attach(std::unique_ptr<Component> component);

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // First component of type T on this object (its Transform counts). T may be an interface that no
    // engine object derives from: a component implementing it is found by a cross cast, and the handle
    // keeps that component's liveness. The class test is ComponentCast's: a dynamic cast only the first
    // time a component class meets T.
    template <class T> Ref<T> GetComponent() const {
        for (const auto& c : _components)
            if (auto* t = ComponentCast<T>::From(c.get()); t && !c->IsDestroying()) return Ref<T>(t, *c);
        return {};
    }
    template <class T> std::vector<Ref<T>> GetComponents() const {
        std::vector<Ref<T>> found;
        for (const auto& c : _components)
            if (auto* t = ComponentCast<T>::From(c.get()); t && !c->IsDestroying()) found.emplace_back(t, *c);
        return found;
    }
    // This object first, then its descendants depth first in child order. Inactive objects are skipped
    // (with their subtrees) unless includeInactive.
    template <class T> Ref<T> GetComponentInChildren(bool includeInactive = false) const {
        Ref<T> found;
        VisitDepthFirst(includeInactive, [&](const SceneObject& o) {
            if (!found) found = o.GetComponent<T>();
            return !found;
        });
        return found;
    }
    template <class T> std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<Ref<T>> found;
        GetComponentsInChildren(found, includeInactive);
        return found;
    }
    // The same into `found`, emptied first: a list kept by the caller grows only to the most ever found, so
    // that a search repeated in play allocates nothing.
    template <class T>
    void GetComponentsInChildren(std::vector<Ref<T>>& found, bool includeInactive = false) const {
        found.clear();
        VisitDepthFirst(includeInactive, [&](const SceneObject& o) {
            for (const auto& c : o._components)
                if (auto* t = ComponentCast<T>::From(c.get()); t && !c->IsDestroying())
                    found.emplace_back(t, *c);
            return true;
        });
    }
    // This object first, then its ancestors nearest first. Inactive ones are skipped unless includeInactive.
    template <class T> Ref<T> GetComponentInParent(bool includeInactive = false) const;

    // Destroys this object (with its subtree) at the end of the frame.
    void Destroy();

    // Visits this object and its descendants parent first, in child order. The visitor returns false to
    // stop. Careful: the visitor must not re-parent objects of the walked subtree.
    template <class F> bool VisitDepthFirst(bool includeInactive, F&& visitor) const;

    // Hierarchy access without the Transform header.
    size_t ChildCount() const;
    SceneObject& Child(size_t index) const;
    SceneObject* ParentObject() const;

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    SceneObject(Scene& scene, std::string name);

    // A component about to be attached; `source` is its template entry, null when added from code.
    struct PendingComponent {
        std::unique_ptr<Component> component;
        const CompanionList* companions = nullptr;
        const TemplateComponent* source = nullptr;
        CallInSet callIns = AllCallIns;
    };
    // The order in which to attach `pending`: each one after its companions. A companion that neither this
    // object nor `pending` has is appended to `pending`, default made. Stable: the listed order, each
    // entry preceded by its companions in their declared order.
    std::vector<size_t> CompanionOrder(std::vector<PendingComponent>& pending) const;
    Component& Attach(std::unique_ptr<Component> component, const CompanionList* companions,
                      CallInSet callIns = AllCallIns);
    // Another live component here needs `component` and nothing else here stands in for it; null if none.
    const Component* NeedsAsCompanion(const Component& component) const;

    void ActivateWalk();   // creation and enabling of newly active objects
    void DeactivateWalk(); // disabling of newly inactive objects
    void EnableComponent(Component& component);
    void DisableComponent(Component& component);

    Scene* _scene;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _pending = false; // part of a copy still being built: not yet active anywhere
    size_t _index = 0;     // position in the scene's object storage
};

} // namespace Engine

namespace Engine {

template <class F> bool SceneObject::VisitDepthFirst(bool includeInactive, F&& visitor) const {
    if (!includeInactive && !ActiveInHierarchy()) return true;
    if (IsDestroying()) return true;
    if (!visitor(*this)) return false;
    for (size_t i = 0, n = ChildCount(); i < n; ++i)
        if (!Child(i).VisitDepthFirst(includeInactive, visitor)) return false;
    return true;
}

template <class T> Ref<T> SceneObject::GetComponentInParent(bool includeInactive) const {
    for (const SceneObject* o = this; o; o = o->ParentObject()) {
        if (!includeInactive && !o->ActiveInHierarchy()) continue;
        if (auto found = o->GetComponent<T>()) return found;
    }
    return {};
}

template <class T> Ref<T> Component::GetComponent() const {
    return _owner->GetComponent<T>();
}
template <class T> std::vector<Ref<T>> Component::GetComponents() const {
    return _owner->GetComponents<T>();
}
template <class T> Ref<T> Component::GetComponentInChildren(bool includeInactive) const {
    return _owner->GetComponentInChildren<T>(includeInactive);
}
template <class T> std::vector<Ref<T>> Component::GetComponentsInChildren(bool includeInactive) const {
    return _owner->GetComponentsInChildren<T>(includeInactive);
}
template <class T> Ref<T> Component::GetComponentInParent(bool includeInactive) const {
    return _owner->GetComponentInParent<T>(includeInactive);
}

} // namespace Engine
