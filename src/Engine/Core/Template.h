// An object template: the description of a hierarchy of scene objects with their components and field
// values. Templates are read from content files or built in code; Scene::Instantiate copies them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/Requires.h"
#include "Engine/Core/TypeName.h"
#include "Engine/Math/Math.h"

namespace Engine {

class SceneObject;

// Resolves references inside the template to the objects of the copy being made.
class CopyContext {
public:
    explicit CopyContext(SceneObject& root) : _root(&root) {}
    // A copy of a whole scene: paths start with the name of a top-level object.
    explicit CopyContext(std::vector<SceneObject*> tops) : _tops(std::move(tops)) {}
    // "." is the copy's root; "A/B" walks children by name from the root. Null when absent.
    SceneObject* FindObject(std::string_view path) const;
    template <class T> Ref<T> Find(std::string_view path) const {
        SceneObject* o = FindObject(path);
        if (!o) return {};
        if constexpr (std::is_same_v<T, SceneObject>)
            return Ref<T>(o);
        else
            return o->GetComponent<T>();
    }

private:
    SceneObject* _root = nullptr;
    std::vector<SceneObject*> _tops;
};

struct TemplateComponent {
    std::string typeName;
    std::function<std::unique_ptr<Component>()> create;
    // What the class requires on its object (Requires.h): a copy adds the companions the node lacks and
    // attaches each component after its companions.
    const CompanionList& (*companions)() = nullptr;
    // The frame passes the class overrides; every pass when `create` was set by hand.
    CallInSet callIns = AllCallIns;
    // Field values, applied in order once every object of the copy exists.
    std::vector<std::function<void(Component&, CopyContext&)>> setup;
};

struct TemplateNode {
    std::string name = "Object";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vector3 position{0.0f};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1.0f};
    std::vector<TemplateComponent> components;
    std::vector<TemplateNode> children;

    // Adds a component of type T whose fields `setup` sets on each copy.
    template <class T> TemplateNode& Add(std::function<void(T&, CopyContext&)> setup = {}) {
        TemplateComponent c;
        c.typeName = TypeNameOf<T>();
        c.create = [] { return std::unique_ptr<Component>(new T()); };
        c.companions = &CompanionsOf<T>;
        c.callIns = CallInsOf<T>();
        if (setup)
            c.setup.push_back(
                [setup](Component& comp, CopyContext& ctx) { setup(static_cast<T&>(comp), ctx); });
        components.push_back(std::move(c));
        return *this;
    }
    TemplateNode& AddChild(std::string childName) {
        children.emplace_back();
        children.back().name = std::move(childName);
        return children.back();
    }
    // A node by "A/B" below this one; "." is this one.
    const TemplateNode* FindNode(std::string_view path) const;
};

class Template : public Object {
public:
    Template() = default;
    explicit Template(std::string name) { SetName(std::move(name)); }
    TemplateNode root;
    // A scene's project settings (the layer pairs physics ignores, say), applied in order by Scene::Load
    // before it builds the objects. Every new scene starts from the defaults, so each load sets them anew.
    std::vector<std::function<void()>> settings;
};

// A shared, read-only template whose root carries a component of type T.
template <class T> class TemplateRef {
public:
    TemplateRef() = default;
    TemplateRef(std::shared_ptr<const Template> t) : _template(std::move(t)) {}
    const Template* Get() const { return _template.get(); }
    const std::shared_ptr<const Template>& Shared() const { return _template; }
    explicit operator bool() const { return static_cast<bool>(_template); }
    const Template* operator->() const { return _template.get(); }
    bool operator==(const TemplateRef& other) const { return _template == other._template; }

private:
    std::shared_ptr<const Template> _template;
};

} // namespace Engine
