#include "Engine/Content/ContentRegistry.h"

#include <algorithm>
#include <cxxabi.h>
#include <functional>
#include <map>
#include <string_view>
#include <typeinfo>

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Template.h"
#include "Engine/Core/Transform.h"

namespace Engine {

namespace {
// A function-local static is built on first use, so registration works whatever order other static
// objects are initialised in. The transparent std::less<> lets find take a string_view without
// building a string.
std::map<std::string, ContentRegistry::ComponentType, std::less<>>& Components() {
    static std::map<std::string, ContentRegistry::ComponentType, std::less<>> components;
    return components;
}
std::map<std::string, ContentRegistry::AssetType, std::less<>>& Assets() {
    static std::map<std::string, ContentRegistry::AssetType, std::less<>> assets;
    return assets;
}
std::map<std::string, ContentRegistry::SectionReader, std::less<>>& SceneSections() {
    static std::map<std::string, ContentRegistry::SectionReader, std::less<>> sections;
    return sections;
}

// The class hierarchy as the C++ runtime records it for dynamic_cast (the Itanium C++ ABI type
// information, which every compiler of our platforms emits). Only public bases count: GetComponent<T>
// cannot see a component through a private one.
#if defined(_LIBCPPABI_VERSION) || defined(__EMSCRIPTEN__)
// libc++abi (emscripten's) keeps the ABI's type information classes out of <cxxabi.h>; their layout is the
// ABI's own, so it is read here through that layout, the class told apart by its type information's name.
struct SingleBaseInfo : std::type_info {
    const std::type_info* base;
};
struct BaseInfo {
    const std::type_info* base;
    long offsetFlags; // bit 1: the base is public
};
// Members must keep this order and these types, since objects the runtime laid out are read
// through them.
struct MultipleBasesInfo : std::type_info {
    unsigned flags;
    unsigned count;
    // Declared with one element, but the runtime's record holds `count` of them in a row.
    BaseInfo bases[1];
};

// Walks depth first and adds each name once: for D : B, C where B and C both derive from A, the
// result is D, B, A, C.
void CollectLineage(const std::type_info& type, std::vector<std::string>& out) {
    std::string name = TypeName(type);
    if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(std::move(name));
    // Takes the dynamic type of the type_info object itself, which tells how the class inherits. A
    // class without bases matches neither name below, and that ends the recursion.
    const std::string_view kind = typeid(type).name();
    if (kind == "N10__cxxabiv120__si_class_type_infoE") {
        CollectLineage(*static_cast<const SingleBaseInfo&>(type).base, out);
    } else if (kind == "N10__cxxabiv121__vmi_class_type_infoE") {
        const auto& multiple = static_cast<const MultipleBasesInfo&>(type);
        for (unsigned i = 0; i < multiple.count; ++i)
            if (multiple.bases[i].offsetFlags & 2) CollectLineage(*multiple.bases[i].base, out);
    }
}
#else
void CollectLineage(const std::type_info& type, std::vector<std::string>& out) {
    std::string name = TypeName(type);
    if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(std::move(name));
    if (auto* single = dynamic_cast<const abi::__si_class_type_info*>(&type)) {
        CollectLineage(*single->__base_type, out);
    } else if (auto* multiple = dynamic_cast<const abi::__vmi_class_type_info*>(&type)) {
        for (unsigned i = 0; i < multiple->__base_count; ++i)
            if (multiple->__base_info[i].__is_public_p())
                CollectLineage(*multiple->__base_info[i].__base_type, out);
    }
}
#endif
} // namespace

// Drops one trailing '*' and returns a name without one unchanged.
std::string PointeeTypeName(const std::type_info& pointerType) {
    std::string name = TypeName(pointerType);
    if (!name.empty() && name.back() == '*') name.pop_back();
    return name;
}

std::vector<std::string> ContentRegistry::Lineage(const std::type_info& type) {
    std::vector<std::string> lineage;
    CollectLineage(type, lineage);
    return lineage;
}

void ContentRegistry::AddComponent(ComponentType type) {
    // The key is a copy because the stored entry needs its own name intact. When the key exists,
    // try_emplace keeps the earlier entry.
    std::string name = type.name;
    Components().try_emplace(std::move(name), std::move(type));
}

void ContentRegistry::AddAsset(AssetType type) {
    std::string name = type.name;
    Assets().try_emplace(std::move(name), std::move(type));
}

void ContentRegistry::SceneSection(std::string name, SectionReader read) {
    SceneSections().try_emplace(std::move(name), read);
}

ContentRegistry::SectionReader ContentRegistry::FindSceneSection(std::string_view name) {
    auto it = SceneSections().find(name);
    return it == SceneSections().end() ? nullptr : it->second;
}

std::vector<std::string_view> ContentRegistry::SceneSectionNames() {
    std::vector<std::string_view> names;
    // The views point at the map's own keys, so no text is copied.
    for (const auto& entry : SceneSections())
        names.push_back(entry.first);
    return names;
}

const ContentRegistry::ComponentType* ContentRegistry::FindComponent(std::string_view typeName) {
    auto it = Components().find(typeName);
    return it == Components().end() ? nullptr : &it->second;
}

const ContentRegistry::AssetType* ContentRegistry::FindAsset(std::string_view typeName) {
    auto it = Assets().find(typeName);
    return it == Assets().end() ? nullptr : &it->second;
}

std::vector<const ContentRegistry::ComponentType*> ContentRegistry::ComponentTypes() {
    std::vector<const ComponentType*> types;
    for (const auto& entry : Components())
        types.push_back(&entry.second);
    return types;
}

std::vector<const ContentRegistry::AssetType*> ContentRegistry::AssetTypes() {
    std::vector<const AssetType*> types;
    for (const auto& entry : Assets())
        types.push_back(&entry.second);
    return types;
}

const FieldTable& ContentRegistry::ObjectOperations() {
    static const FieldTable table = [] {
        FieldTable built;
        Fields<SceneObject> fields(built);
        fields.Operation("SetActive", &SceneObject::SetActive);
        return built;
    }();
    return table;
}

bool ContentRegistry::NodeHas(const TemplateNode& node, std::string_view typeName) {
    // Computed once, as the answer is the same for each node.
    static const std::vector<std::string> transform = Lineage(typeid(Transform));
    auto named = [&](const std::vector<std::string>& lineage) {
        return std::find(lineage.begin(), lineage.end(), typeName) != lineage.end();
    };
    if (typeName == TypeNameOf<SceneObject>() || named(transform)) return true;
    // Companions are found by their own lineage: a companion class need not be registered for content.
    std::vector<const CompanionKind*> seen;
    // Receives itself as `self` because a lambda cannot name itself. Skipping a kind in `seen`
    // ends cycles of companions requiring each other and loses nothing, since a match would
    // already have returned true.
    auto companionHas = [&](auto& self, const CompanionList& companions) -> bool {
        for (const CompanionKind* kind : companions) {
            if (std::find(seen.begin(), seen.end(), kind) != seen.end()) continue;
            seen.push_back(kind);
            if (named(Lineage(*kind->type)) || self(self, kind->companions())) return true;
        }
        return false;
    };
    for (const TemplateComponent& component : node.components) {
        if (const ComponentType* type = FindComponent(component.typeName); type && named(type->lineage))
            return true;
        // Runs even when the component's own type is not registered, as companions come from the
        // node.
        if (component.companions && companionHas(companionHas, component.companions())) return true;
    }
    return false;
}

} // namespace Engine
