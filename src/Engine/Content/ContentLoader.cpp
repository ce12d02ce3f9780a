#include "Engine/Content/ContentLoader.h"

#include <algorithm>
#include <exception>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "Engine/Content/ContentFile.h"
#include "Engine/Content/ContentRegistry.h"
#include "Engine/Content/FieldReader.h"
#include "Engine/Core/SceneObject.h"

namespace Engine {

namespace {

// A relative path of plain segments: nothing that could leave the content folder.
bool ValidName(std::string_view name) {
    // Backslashes and colons are refused on every platform, since Windows reads them as separators
    // and drive names; a null character would cut the path short in system calls.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find(':') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    // The bound includes the size itself so that a trailing slash is caught: for "a/" the second
    // round starts at 2, finds an empty segment and refuses the name. "a//b" fails the same way,
    // while "ab" leaves the loop with start at 3.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view segment = name.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string InvalidName(std::string_view kind, std::string_view name) {
    return fmt::format("{} is not a valid {} name (a relative path without \".\" or \"..\")",
                       FieldReader::Quote(name), kind);
}

enum class Presence { File, Missing, Unexaminable };

// Only the error_code forms of the file system calls: a path that cannot be examined (a folder the user
// may not search, a loop of symbolic links, a name over the system's limit) is a refusal with the
// system's reason, not an exception out of the loader.
Presence Examine(const std::filesystem::path& path, std::string& reason) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // Symbolic links are followed, so a link to a regular file counts as a file.
    if (status.type() == std::filesystem::file_type::regular) return Presence::File;
    // A missing file may set the error code too, so the type is tested as well. A folder gives no
    // error and ends up as Missing, because it is not a file that can be read.
    if (error && status.type() != std::filesystem::file_type::not_found) {
        reason = error.message();
        return Presence::Unexaminable;
    }
    return Presence::Missing;
}

// Thrown by ParsePosition to stop the parser before it builds a value nested too deep.
struct NestedTooDeep {};

// Follows the parser through a file: the JSON pointer of the value being parsed, for a refusal that the
// parser itself raises, and the nesting depth, refused before the parser goes deeper than the loader
// reads (the parsed value is later walked, copied and freed by recursion).
class ParsePosition {
public:
    bool Visit(nlohmann::json::parse_event_t event, const nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        switch (event) {
        case Event::object_start:
        case Event::array_start:
            if (_open.size() >= ContentLoader::MaximumJsonDepth) throw NestedTooDeep{};
            _open.push_back({event == Event::array_start, 0, {}});
            break;
        case Event::key:
            // Kept as a refusal shows it: a key of a megabyte costs no more than a short one.
            _open.back().key = ShownText(parsed.get_ref<const std::string&>());
            break;
        case Event::object_end:
        case Event::array_end:
            _open.pop_back();
            Next();
            break;
        case Event::value:
            Next();
            break;
        }
        return true;
    }
    // Of the value being parsed (or about to be): the last key of each object, the count so far of each list.
    std::string Path() const {
        std::string path;
        for (const Level& level : _open)
            path += "/" + (level.list ? std::to_string(level.index) : FieldReader::PointerSegment(level.key));
        return path;
    }

private:
    void Next() {
        // Only lists count; in an object the next key event replaces the last key.
        if (!_open.empty() && _open.back().list) ++_open.back().index;
    }
    struct Level {
        bool list;
        size_t index;
        std::string key;
    };
    std::vector<Level> _open;
};

// The library's message without its "[json.exception.parse_error.101] " prefix, and short: it can quote a
// whole token of the file.
std::string LibraryReason(const nlohmann::json::exception& e) {
    constexpr size_t MaximumLength = 200;
    std::string what = e.what();
    if (size_t close = what.find("] "); !what.empty() && what.front() == '[' && close != std::string::npos)
        what = what.substr(close + 2);
    if (what.size() > MaximumLength) {
        // Leaves room for the three dots. If the first byte cut off continues a UTF-8 character,
        // the cut moves back to where that character starts: one filling bytes 195 to 197 is
        // dropped whole, leaving 195 bytes and the dots.
        size_t cut = MaximumLength - 3;
        while (cut > 0 && (static_cast<unsigned char>(what[cut]) & 0xC0) == 0x80)
            --cut;
        what = what.substr(0, cut) + "...";
    }
    return what;
}

// The whole file, read no further than MaximumFileSize: a larger one is refused before it takes the memory.
std::string ReadText(const std::filesystem::path& folder, const std::string& file) {
    constexpr size_t Limit = ContentLoader::MaximumFileSize;
    std::ifstream in(folder / file, std::ios::binary);
    if (!in) throw ContentError(file, "", "the file cannot be read");
    // Read straight into the text, in blocks: the stack may be small (in the browser) and deep in files.
    constexpr size_t Block = 65536;
    std::string text;
    while (in) {
        const size_t had = text.size();
        text.resize(had + Block);
        in.read(text.data() + had, static_cast<std::streamsize>(Block));
        text.resize(had + static_cast<size_t>(in.gcount()));
        if (text.size() > Limit)
            throw ContentError(file, "",
                               fmt::format("the file is larger than {} MiB, the most a content file may hold",
                                           Limit / (1024 * 1024)));
    }
    if (in.bad()) throw ContentError(file, "", "the file cannot be read");
    return text;
}

nlohmann::json ReadJson(const std::filesystem::path& folder, const std::string& file) {
    const std::string text = ReadText(folder, file);
    ParsePosition position;
    try {
        return nlohmann::json::parse(
            text,
            [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
                return position.Visit(event, parsed);
            },
            true, /*ignore_comments=*/true);
    } catch (const NestedTooDeep&) {
        throw ContentError(file, position.Path(),
                           fmt::format("lists and objects are nested more than {} levels deep",
                                       ContentLoader::MaximumJsonDepth));
    } catch (const nlohmann::json::parse_error& e) {
        throw ContentError(file, "", "not valid JSON: " + LibraryReason(e));
    } catch (const nlohmann::json::exception& e) {
        // A number beyond the range of doubles, for one: the position says which.
        throw ContentError(file, position.Path(), "not valid JSON: " + LibraryReason(e));
    }
}

// The objects (nodes and components) and the levels of a node's tree.
struct TreeSize {
    size_t objects = 0;
    int levels = 0;
};

// Recurses no deeper than MaximumObjectDepth: every tree the loader built is within it.
TreeSize Measure(const TemplateNode& node) {
    // A node counts as one object plus one for each component. A root with two components and a
    // child with one measures 5 objects and 2 levels.
    TreeSize size{1 + node.components.size(), 1};
    for (const TemplateNode& child : node.children) {
        const TreeSize below = Measure(child);
        size.objects += below.objects;
        size.levels = std::max(size.levels, below.levels + 1);
    }
    return size;
}

// Staged entries are searched too, so a file needed twice within one load is read once even though
// nothing has reached the cache yet. Null means the file has to be read.
template <class V>
std::shared_ptr<const V> Lookup(const std::map<std::string, std::shared_ptr<const V>>& cache,
                                const std::map<std::string, std::shared_ptr<const V>>& staged,
                                const std::string& file) {
    if (auto it = cache.find(file); it != cache.end()) return it->second;
    if (auto it = staged.find(file); it != staged.end()) return it->second;
    return nullptr;
}

// Keeps `file` on the stack of files being read for as long as it is read. When the reading fails, the
// innermost file that failed is kept in `failed` (moved, so that it takes no memory when memory has run
// out), for a refusal to name the file being read rather than the one that asked for it.
class ReadingScope {
public:
    ReadingScope(std::vector<std::string>& reading, std::string& failed, std::string file)
        : _reading(reading), _failed(failed), _exceptions(std::uncaught_exceptions()) {
        _reading.push_back(std::move(file));
    }
    ~ReadingScope() {
        if (std::uncaught_exceptions() > _exceptions && _failed.empty()) _failed = std::move(_reading.back());
        _reading.pop_back();
    }
    ReadingScope(const ReadingScope&) = delete;
    ReadingScope& operator=(const ReadingScope&) = delete;

private:
    std::vector<std::string>& _reading;
    std::string& _failed;
    int _exceptions;
};

std::string ReadObjectName(const FieldReader& r) {
    std::string name = r.ReadString();
    if (name.empty()) r.Fail("an object name cannot be empty");
    if (name.find('/') != std::string::npos)
        r.Fail(fmt::format("the object name {} cannot contain '/': references use it between names",
                           FieldReader::Quote(name)));
    return name;
}

// The keys a node and a template copy share.
void ReadPlacement(const FieldReader& r, TemplateNode& node) {
    // A key that is absent leaves the node as it is: the defaults for a new node, the template's
    // values for a copy. A key that is present replaces the value, so a position given on a copy
    // is not added to the template's.
    if (r.Has("active")) node.active = r.Member("active").ReadBool();
    if (r.Has("tag")) {
        FieldReader tag = r.Member("tag");
        node.tag = tag.ReadString();
        if (node.tag.empty()) tag.Fail("a tag cannot be empty");
    }
    if (r.Has("layer")) node.layer = r.Member("layer").ReadLayer();
    if (r.Has("position")) node.position = r.Member("position").ReadVector3();
    if (r.Has("rotation")) node.rotation = r.Member("rotation").ReadEuler();
    if (r.Has("scale")) node.scale = r.Member("scale").ReadVector3();
}

// `anchorDepth`: how far the component's object is below the root its references start from; -1 in the
// scene file, whose references start with a top-level name and go through the copy's own context.
TemplateComponent ReadComponent(const FieldReader& r, int anchorDepth) {
    r.ExpectKeys({"type", "enabled", "fields"});
    FieldReader typeValue = r.Member("type");
    const std::string typeName = typeValue.ReadString();
    const ContentRegistry::ComponentType* type = ContentRegistry::FindComponent(typeName);
    if (!type) {
        if (ContentRegistry::FindAsset(typeName))
            typeValue.Fail(
                fmt::format("{} is an asset type, not a component type", FieldReader::Quote(typeName)));
        typeValue.Fail(fmt::format("unknown component type {}", FieldReader::Quote(typeName)));
    }
    // What is made here is a recipe, not a component: how to create one, and the steps to run on
    // each new copy.
    TemplateComponent component;
    component.typeName = type->name;
    component.create = type->create;
    component.companions = type->companions;
    component.callIns = type->callIns;
    // Set before any field and before the copy's creation steps, so a component authored off is never
    // enabled on a copy: it gets OnCreate but no OnEnable.
    if (r.Has("enabled") && !r.Member("enabled").ReadBool())
        component.setup.push_back([](Component& target, CopyContext&) { target.SetEnabled(false); });
    if (!r.Has("fields")) return component;
    // The fields are read and checked once, here. The setters are shared through a pointer, so
    // copying this node into other templates or scenes does not copy them.
    auto setters =
        std::make_shared<const std::vector<FieldSetter>>(type->fields->Read(r.Member("fields"), type->name));
    if (setters->empty()) return component;
    component.setup.push_back(
        [setters, object = type->object, anchorDepth](Component& target, CopyContext& copy) {
            // The setters work on an untyped pointer, so the type's own conversion must supply the
            // address they expect; the Component's address may differ from it.
            void* fields = object(target);
            if (anchorDepth < 0) {
                for (const FieldSetter& set : *setters)
                    set(fields, &copy);
                return;
            }
            // The template this component was authored in may sit anywhere in the copy (inlined into another
            // template or into the scene): its references start at that template's root, found by walking up.
            SceneObject* root = &target.GetSceneObject();
            // A component on "Arm/Hand" in its template has an anchorDepth of 2, so two steps up
            // reach that template's root, however deep the template itself was placed. On the root
            // the depth is 0 and no step is taken.
            for (int i = 0; i < anchorDepth && root->ParentObject(); ++i)
                root = root->ParentObject();
            CopyContext local(*root);
            for (const FieldSetter& set : *setters)
                set(fields, &local);
        });
    return component;
}

// `depth`: the object's level below the template's root (0), or below the scene's virtual root.
TemplateNode ReadNode(const FieldReader& r, int depth, bool scene) {
    constexpr int MaximumDepth = ContentLoader::MaximumObjectDepth;
    if (depth >= MaximumDepth)
        r.Fail(fmt::format("objects are nested more than {} levels deep", MaximumDepth));
    if (r.Has("template")) {
        r.ExpectKeys({"template", "name", "active", "tag", "layer", "position", "rotation", "scale"});
        FieldReader source = r.Member("template");
        const std::string name = source.ReadString();
        std::shared_ptr<const Template> copied = source.LoadTemplate(name, "");
        const TreeSize size = Measure(copied->root);
        if (depth + size.levels > MaximumDepth)
            source.Fail(fmt::format("the template {} is {} levels deep: here it would nest objects more "
                                    "than {} levels deep",
                                    FieldReader::Quote(name), size.levels, MaximumDepth));
        source.CountInlined(name, size.objects);
        TemplateNode node = copied->root;
        if (r.Has("name")) node.name = ReadObjectName(r.Member("name"));
        ReadPlacement(r, node);
        return node;
    }
    r.ExpectKeys(
        {"name", "active", "tag", "layer", "position", "rotation", "scale", "components", "children"});
    r.CountObjects(1);
    TemplateNode node;
    node.name = ReadObjectName(r.Member("name"));
    ReadPlacement(r, node);
    if (r.Has("components")) {
        FieldReader list = r.Member("components");
        list.CountObjects(list.Size());
        for (size_t i = 0, n = list.Size(); i < n; ++i)
            node.components.push_back(ReadComponent(list.Element(i), scene ? -1 : depth));
    }
    if (r.Has("children")) {
        FieldReader list = r.Member("children");
        for (size_t i = 0, n = list.Size(); i < n; ++i)
            node.children.push_back(ReadNode(list.Element(i), depth + 1, scene));
    }
    return node;
}

// Every inner reference of the file must name an object of its tree that has what the field needs.
void CheckReferences(const ContentFile& file, const TemplateNode& root) {
    const char* where = file.scope == ReferenceScope::Scene ? "the scene" : "the template";
    for (const PendingReference& ref : file.references) {
        const TemplateNode* target = root.FindNode(ref.path);
        if (!target)
            throw ContentError(file.name, ref.jsonPath,
                               fmt::format("{} names no object of {}", FieldReader::Quote(ref.path), where));
        if (!ContentRegistry::NodeHas(*target, ref.targetType))
            throw ContentError(
                file.name, ref.jsonPath,
                fmt::format("the object {} has no {}", FieldReader::Quote(ref.path), ref.targetType));
    }
}

std::string TooManyFiles(std::string_view kind, std::string_view name) {
    return fmt::format("the {} {} would be read on behalf of more than {} files, each needing the next", kind,
                       FieldReader::Quote(name), ContentLoader::MaximumFileDepth);
}

} // namespace

ContentLoader::ContentLoader(std::filesystem::path folder) : _folder(std::move(folder)) {}

template <class F> auto ContentLoader::Transaction(const std::string& file, F&& load) -> decltype(load()) {
    const bool outermost = _depth++ == 0;
    if (outermost) {
        _objectsBuilt = 0;
        _failedFile.clear();
    }
    try {
        auto result = load();
        --_depth;
        if (outermost) {
            _templates.merge(_stagedTemplates);
            _assets.merge(_stagedAssets);
            _stagedTemplates.clear();
            _stagedAssets.clear();
        }
        return result;
    } catch (...) {
        --_depth;
        if (outermost) {
            _stagedTemplates.clear();
            _stagedAssets.clear();
        }
        // What was built is freed by now, so the refusal has the memory for its message. It names the file
        // being read when memory ran out, and the file asked for if that was another.
        try {
            throw;
        } catch (const std::bad_alloc&) {
            const std::string read = _failedFile.empty() ? file : _failedFile;
            const ContentError refusal(read, "", "there is not enough memory to load it");
            throw read == file ? refusal : refusal.NeededBy(file, "");
        }
    }
}

namespace {
// Counts are held at one past the limit, so that no count, however large, wraps round.
size_t AddCounts(size_t a, size_t b) {
    constexpr size_t Most = ContentLoader::MaximumObjects + 1;
    return std::min(std::min(a, Most) + std::min(b, Most), Most);
}
} // namespace

void ContentLoader::CountObjects(const FieldReader& at, size_t count) {
    _objectsBuilt = AddCounts(_objectsBuilt, count);
    if (_objectsBuilt > MaximumObjects)
        at.Fail(fmt::format("the load would build more than {} objects", MaximumObjects));
}

size_t ContentLoader::CopiedObjectsOf(const std::string& name) const {
    auto it = _copiedObjects.find("templates/" + name + ".json");
    return it == _copiedObjects.end() ? 0 : it->second;
}

void ContentLoader::CountInlined(const FieldReader& at, const std::string& name, size_t objects) {
    // The inlined tree's pools make their copies again with every copy of the tree.
    const size_t copied = CopiedObjectsOf(name);
    at.File().copiedObjects = AddCounts(at.File().copiedObjects, copied);
    CountObjects(at, AddCounts(objects, copied));
}

void ContentLoader::CountCopies(const FieldReader& at, int64_t copies, const FieldReader& templateName) {
    if (copies <= 0) return;
    const std::string name = templateName.ReadString();
    // Each copy holds the template's objects and makes what the template's own pools make.
    const size_t each =
        AddCounts(Measure(TemplateFor(name, "", &templateName)->root).objects, CopiedObjectsOf(name));
    const size_t count = static_cast<uint64_t>(copies) > MaximumObjects / each
                             ? MaximumObjects + 1
                             : static_cast<size_t>(copies) * each;
    at.File().copiedObjects = AddCounts(at.File().copiedObjects, count);
    _objectsBuilt = AddCounts(_objectsBuilt, count);
    if (_objectsBuilt > MaximumObjects)
        at.Fail(fmt::format("the load would build more than {} objects: {} copies of the template {}, of {} "
                            "objects each, are made at run time",
                            MaximumObjects, copies, FieldReader::Quote(name), each));
}

std::shared_ptr<const Template> ContentLoader::LoadScene(std::string_view file) {
    const std::string name(file);
    return Transaction(name, [&] {
        if (!ValidName(name)) throw ContentError(name, "", InvalidName("scene file", name));
        // A scene loaded before is returned without looking at the disk, so later changes to its
        // file are not seen by this loader.
        if (auto it = _scenes.find(name); it != _scenes.end()) return it->second;
        std::string reason;
        switch (Examine(_folder / name, reason)) {
        case Presence::File:
            break;
        case Presence::Missing:
            throw ContentError(name, "", "the scene file does not exist");
        case Presence::Unexaminable:
            throw ContentError(name, "", "the scene file cannot be examined: " + reason);
        }
        std::shared_ptr<const Template> scene = ReadSceneFile(name);
        // Stored directly, not staged, as the last step: a scene that was refused on the way never
        // gets here.
        _scenes.emplace(name, scene);
        return scene;
    });
}

std::shared_ptr<const Template> ContentLoader::LoadTemplate(std::string_view name) {
    return LoadTemplateWithRoot(name, "");
}

std::shared_ptr<const Template> ContentLoader::LoadTemplateWithRoot(std::string_view name,
                                                                    const std::string& rootType) {
    return Transaction("templates/" + std::string(name) + ".json",
                       [&] { return TemplateFor(std::string(name), rootType, nullptr); });
}

std::shared_ptr<const Asset> ContentLoader::LoadAsset(std::string_view name) {
    return Transaction("assets/" + std::string(name) + ".json",
                       [&] { return AssetFor(std::string(name), nullptr); });
}

void ContentLoader::ThrowAssetType(std::string_view name, const Asset& asset,
                                   const std::string& expected) const {
    // Names the type the asset really has, found at run time, beside the one the caller asked for.
    throw ContentError("assets/" + std::string(name) + ".json", "/type",
                       fmt::format("the asset is a {}, not a {}", TypeName(typeid(asset)), expected));
}

void ContentLoader::CheckReadable(std::string_view kind, const std::string& name, const std::string& file,
                                  const FieldReader* from) const {
    auto refuse = [&](const std::string& reason) {
        return from ? ContentError(from->File().name, from->Path(), reason) : ContentError(file, "", reason);
    };
    if (auto it = std::find(_reading.begin(), _reading.end(), file); it != _reading.end()) {
        std::vector<std::string> chain;
        for (; it != _reading.end(); ++it)
            chain.push_back(ShownText(*it));
        chain.push_back(ShownText(file));
        throw refuse(fmt::format("the {} {} depends on itself: {}", kind, FieldReader::Quote(name),
                                 fmt::join(chain, " -> ")));
    }
    if (_reading.size() >= MaximumFileDepth) throw refuse(TooManyFiles(kind, name));
    std::string reason;
    switch (Examine(_folder / file, reason)) {
    case Presence::File:
        return;
    case Presence::Missing:
        throw from ? refuse(fmt::format("the {} {} does not exist ({})", kind, FieldReader::Quote(name),
                                        ShownText(file)))
                   : refuse(fmt::format("the {} does not exist", kind));
    case Presence::Unexaminable:
        throw from ? refuse(fmt::format("the {} {} cannot be examined ({}): {}", kind,
                                        FieldReader::Quote(name), ShownText(file), reason))
                   : refuse(fmt::format("the {} cannot be examined: {}", kind, reason));
    }
}

std::shared_ptr<const Template>
ContentLoader::TemplateFor(const std::string& name, const std::string& rootType, const FieldReader* from) {
    const std::string file = "templates/" + name + ".json";
    auto refuse = [&](const std::string& reason) {
        return from ? ContentError(from->File().name, from->Path(), reason) : ContentError(file, "", reason);
    };
    if (!ValidName(name)) {
        if (from) from->Fail(InvalidName("template", name));
        throw ContentError(name, "", InvalidName("template", name));
    }
    if (from) _uses[from->File().name].insert(file);
    std::shared_ptr<const Template> found = Lookup(_templates, _stagedTemplates, file);
    if (!found) {
        CheckReadable("template", name, file, from);
        try {
            found = ReadTemplateFile(name, file);
        } catch (const ContentError& e) {
            if (from) throw e.NeededBy(from->File().name, from->Path());
            throw;
        }
    }
    if (!rootType.empty() && !ContentRegistry::NodeHas(found->root, rootType))
        throw refuse(
            fmt::format("the template {} has no {} on its root", FieldReader::Quote(name), rootType));
    return found;
}

std::shared_ptr<const Asset> ContentLoader::AssetFor(const std::string& name, const FieldReader* from) {
    const std::string file = "assets/" + name + ".json";
    if (!ValidName(name)) {
        if (from) from->Fail(InvalidName("asset", name));
        throw ContentError(name, "", InvalidName("asset", name));
    }
    if (from) _uses[from->File().name].insert(file);
    if (std::shared_ptr<const Asset> found = Lookup(_assets, _stagedAssets, file)) return found;
    CheckReadable("asset", name, file, from);
    try {
        return ReadAssetFile(name, file);
    } catch (const ContentError& e) {
        if (from) throw e.NeededBy(from->File().name, from->Path());
        throw;
    }
}

std::shared_ptr<const Template> ContentLoader::ReadTemplateFile(const std::string& name,
                                                                const std::string& file) {
    _uses.erase(file); // what it names now, as this reading finds it
    ReadingScope reading(_reading, _failedFile, file);
    const nlohmann::json json = ReadJson(_folder, file);
    ContentFile state{*this, file, ReferenceScope::Template, {}, 0};
    auto made = std::make_shared<Template>(name);
    made->root = ReadNode(FieldReader(state, json), 0, false);
    CheckReferences(state, made->root);
    _copiedObjects[file] = state.copiedObjects;
    _stagedTemplates.emplace(file, made);
    return made;
}

std::shared_ptr<const Asset> ContentLoader::ReadAssetFile(const std::string& name, const std::string& file) {
    _uses.erase(file); // what it names now, as this reading finds it
    ReadingScope reading(_reading, _failedFile, file);
    const nlohmann::json json = ReadJson(_folder, file);
    ContentFile state{*this, file, ReferenceScope::None, {}, 0};
    FieldReader root(state, json);
    root.ExpectKeys({"type", "fields"});
    FieldReader typeValue = root.Member("type");
    const std::string typeName = typeValue.ReadString();
    const ContentRegistry::AssetType* type = ContentRegistry::FindAsset(typeName);
    if (!type) {
        if (ContentRegistry::FindComponent(typeName))
            typeValue.Fail(
                fmt::format("{} is a component type, not an asset type", FieldReader::Quote(typeName)));
        typeValue.Fail(fmt::format("unknown asset type {}", FieldReader::Quote(typeName)));
    }
    std::shared_ptr<Asset> asset = type->create();
    asset->SetName(name);
    static const nlohmann::json NoFields = nlohmann::json::object();
    const FieldReader fields = root.Has("fields") ? root.Member("fields") : FieldReader(state, NoFields);
    void* object = type->object(*asset);
    for (const FieldSetter& set : type->fields->Read(fields, type->name))
        set(object, nullptr);
    asset->OnLoaded(fields);
    _stagedAssets.emplace(file, asset);
    return asset;
}

std::shared_ptr<const Template> ContentLoader::ReadSceneFile(const std::string& file) {
    _uses.erase(file); // what it names now, as this reading finds it
    ReadingScope reading(_reading, _failedFile, file);
    const nlohmann::json json = ReadJson(_folder, file);
    ContentFile state{*this, file, ReferenceScope::Scene, {}, 0};
    FieldReader root(state, json);
    std::vector<std::string_view> keys = ContentRegistry::SceneSectionNames();
    keys.insert(keys.begin(), "objects");
    root.ExpectKeys(keys);
    auto made = std::make_shared<Template>(file);
    for (std::string_view key : keys)
        if (key != "objects" && root.Has(key))
            made->settings.push_back(ContentRegistry::FindSceneSection(key)(root.Member(key)));
    made->root.name = std::filesystem::path(file).stem().string();
    FieldReader objects = root.Member("objects");
    for (size_t i = 0, n = objects.Size(); i < n; ++i)
        made->root.children.push_back(ReadNode(objects.Element(i), 0, true));
    CheckReferences(state, made->root);
    return made;
}

std::vector<std::string> ContentLoader::FilesRead() const {
    std::vector<std::string> files;
    for (const auto* cache : {&_templates, &_scenes})
        for (const auto& entry : *cache)
            files.push_back(entry.first);
    for (const auto& entry : _assets)
        files.push_back(entry.first);
    return files;
}

} // namespace Engine
