#include "Engine/Core/SceneObject.h"

#include "Engine/Core/Scene.h"
#include "Engine/Core/Transform.h"

namespace Engine {

SceneObject::SceneObject(Scene& scene, std::string name) : _scene(&scene) {
    SetName(std::move(name));
}

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int layer) {
    _layer = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
}

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->ParentObject())
        if (!o->_activeSelf || o->_pending) return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    bool was = ActiveInHierarchy();
    _activeSelf = active;
    bool now = ActiveInHierarchy();
    if (!was && now)
        ActivateWalk();
    else if (was && !now)
        _scene->Deactivate(*this);
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& ref = *component;
    ref._owner = this;
    _components.push_back(std::move(component));
    _scene->RegisterComponent(ref);
    if (ActiveInHierarchy() && !IsDestroying()) {
        ref._created = true;
        Guard(&ref, "OnCreate", [&] { ref.OnCreate(); });
        if (ActiveInHierarchy()) EnableComponent(ref);
    }
    return ref;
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
        if (!ActiveInHierarchy() || IsDestroying()) return;
        Component* c = _components[i].get();
        if (c->IsDestroying()) continue;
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
        _scene->StopRoutines(*c);
        DisableComponent(*c);
    }
    for (size_t i = 0; i < ChildCount(); ++i) {
        SceneObject& child = Child(i);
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
