// The list of classes content files may name: components (by their dotted type name), settings assets and
// nested records, each with its field table. Filled at program start by explicit lists
// (Engine::RegisterEngineTypes, Brackwater::RegisterTypes, ...); registering a class twice is harmless.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "Engine/Content/Asset.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Requires.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/TypeName.h"

namespace Engine {

struct TemplateNode;
class FieldReader;

class ContentRegistry {
public:
    struct ComponentType {
        std::string name;
        const FieldTable* fields = nullptr;
        std::unique_ptr<Engine::Component> (*create)() = nullptr;
        // The registered class's object inside a component made by `create`.
        void* (*object)(Engine::Component&) = nullptr;
        // The first component of the class (or derived from it) on an object; null when there is none.
        Engine::Component* (*find)(SceneObject&) = nullptr;
        // The dotted names of the class and of all its public bases: what a Ref<T> to it may name.
        std::vector<std::string> lineage;
        // The companions the class requires on its object (Engine/Core/Requires.h).
        const CompanionList& (*companions)() = nullptr;
        // The frame passes the class overrides (Engine/Core/CallIns.h).
        CallInSet callIns = AllCallIns;
    };
    struct AssetType {
        std::string name;
        const FieldTable* fields = nullptr;
        std::shared_ptr<Engine::Asset> (*create)() = nullptr;
        void* (*object)(Engine::Asset&) = nullptr;
    };

    template <class T> static void Component() {
        static_assert(std::is_base_of_v<Engine::Component, T>, "Component<T>() needs a component class");
        static_assert(std::is_default_constructible_v<T>,
                      "a content component needs a public default constructor");
        ComponentType type;
        type.name = TypeNameOf<T>();
        type.fields = &FieldTableOf<T>();
        type.create = []() -> std::unique_ptr<Engine::Component> { return std::make_unique<T>(); };
        type.object = [](Engine::Component& c) -> void* { return static_cast<T*>(&c); };
        type.find = [](SceneObject& o) -> Engine::Component* { return o.GetComponent<T>().Get(); };
        type.lineage = Lineage(typeid(T));
        type.companions = &CompanionsOf<T>;
        type.callIns = CallInsOf<T>();
        AddComponent(std::move(type));
    }

    template <class T> static void Asset() {
        static_assert(std::is_base_of_v<Engine::Asset, T>,
                      "Asset<T>() needs a class derived from Engine::Asset");
        static_assert(std::is_default_constructible_v<T>, "an asset needs a public default constructor");
        AssetType type;
        type.name = TypeNameOf<T>();
        type.fields = &FieldTableOf<T>();
        type.create = []() -> std::shared_ptr<Engine::Asset> { return std::make_shared<T>(); };
        type.object = [](Engine::Asset& a) -> void* { return static_cast<T*>(&a); };
        AddAsset(std::move(type));
    }

    // Records are read through the field that holds them; listing one here builds its table at program
    // start, so a registration mistake (a field named twice) shows at once rather than at the first load.
    template <class T> static void Record() {
        static_assert(HasRegisterFields<T>,
                      "a record declares static void RegisterFields(Engine::Fields<T>&)");
        static_assert(!std::is_base_of_v<Object, T>, "components and assets are registered as such");
        FieldTableOf<T>();
    }

    // Reads a top-level section of the scene file besides "objects" into what Scene::Load applies.
    using SectionReader = std::function<void()> (*)(const FieldReader& section);

    static const ComponentType* FindComponent(std::string_view typeName);
    // Every registered component and asset type, by name.
    static std::vector<const ComponentType*> ComponentTypes();
    static std::vector<const AssetType*> AssetTypes();
    static const AssetType* FindAsset(std::string_view typeName);
    // The operations content may call on a scene object itself (switching it on and off), for a call that
    // names no component.
    static const FieldTable& ObjectOperations();

    // True when a copy of `node` has what a Ref to `typeName` needs: the object itself (SceneObject), its
    // Transform, or one of its components of that type or derived from it, the companions the copy adds
    // included.
    static bool NodeHas(const TemplateNode& node, std::string_view typeName);

    // The dotted names of `type` and of its public base classes, nearest first.
    static std::vector<std::string> Lineage(const std::type_info& type);

    // Names a scene file section (e.g. "physics") and its reader; the first registration of a name wins.
    static void SceneSection(std::string name, SectionReader read);
    // The reader of a section, null for an unknown one; the names in order, for a refusal's message.
    static SectionReader FindSceneSection(std::string_view name);
    static std::vector<std::string_view> SceneSectionNames();

private:
    static void AddComponent(ComponentType type);
    static void AddAsset(AssetType type);
};

} // namespace Engine
