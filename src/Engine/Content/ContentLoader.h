// Reads the game's content folder: the scene, object templates and settings assets, checked as a whole
// against the field registry. Every file is read once; asking again returns the same shared object.
//
// Layout (names are relative paths without "." or ".." segments, e.g. "levels/Level-1"):
//   scene.json            {"objects": [node, ...]}, the top-level objects of the scene, and project settings
//                         in the sections the engine registers (ContentRegistry::SceneSection), e.g.
//                         "physics": {"ignoreLayerCollisions": [["Projectile", "Projectile"]]}
//   templates/<Name>.json one node, the template's root
//   assets/<Name>.json    {"type": "Brackwater.Settings.GameSettings", "fields": {...}}
// A node: {"name", "active", "tag", "layer" (a layer name), "position", "rotation" (Euler degrees),
// "scale", "components": [{"type", "enabled", "fields"}], "children": [node, ...]}; only "name" is required
// ("enabled": false makes a component that is created but not enabled on each copy). A node
// {"template": "Player", ...} inlines a copy of that template's tree there; it may override name, active,
// tag, layer, position, rotation and scale of the copied root. The companions a listed component requires
// (Engine/Core/Requires.h) are added by each copy; references and root checks count them as present.
//
// Inner references (Ref<T> fields) are paths of object names. In a template file they start at that
// file's root ("." is the root, "Arm/Hand" a descendant) and keep meaning that wherever the template is
// inlined, so a template means the same on its own and inside another. In the scene file they start with
// the name of a top-level object ("Canvas/Joystick"). The first child of a name wins, as at copy time.
//
// Calls (a CallList field such as a Button's "onClick") are a list of operations of objects in the scene:
//   [{"target": "Canvas/FailScreen", "component": "Brackwater.UI.LevelFailedUI", "operation": "Restart"},
//    {"target": "Canvas/Settings", "operation": "SetActive", "argument": false}]
// "target" is an inner reference path as above; "component" is the dotted type of a component on it (or a
// subclass of it), left out to call an operation of the object itself (SetActive). "operation" is one the
// type declared with Fields::Operation, and "argument" is there exactly when the operation takes one, of
// its kind: true/false, a whole number, a number or a string. Each is checked at load like any field; a
// call resolves to the copy's objects, and does nothing once its target has been destroyed.
//
// A load is all or nothing: a refused file (ContentError naming the file, the JSON path in it and the
// reason) leaves the caches as they were, including every other file read on its behalf. Templates that
// depend on themselves, by inlining or by TemplateRef, are refused.
//
// Whatever a file holds, a load ends in a result or a refusal, never in a crash: the limits below bound
// the stack and the memory one load can take, and running out of memory refuses the load too.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Content/Asset.h"
#include "Engine/Content/AssetRef.h"
#include "Engine/Content/ContentError.h"
#include "Engine/Content/FieldCodec.h"
#include "Engine/Core/Template.h"

namespace Engine {

class FieldReader;

class ContentLoader {
public:
    explicit ContentLoader(std::filesystem::path folder);
    ContentLoader(const ContentLoader&) = delete;
    ContentLoader& operator=(const ContentLoader&) = delete;

    // A template whose root's children are the scene's top-level objects, for Scene::Load.
    std::shared_ptr<const Template> LoadScene(std::string_view file = "scene.json");
    std::shared_ptr<const Template> LoadTemplate(std::string_view name);
    // Also refuses a template whose root carries no T.
    template <class T> TemplateRef<T> LoadTemplate(std::string_view name) {
        return TemplateRef<T>(LoadTemplateWithRoot(name, ContentTypeName<T>()));
    }
    std::shared_ptr<const Asset> LoadAsset(std::string_view name);
    // Also refuses an asset of another type.
    template <class T> AssetRef<T> LoadAsset(std::string_view name) {
        std::shared_ptr<const Asset> asset = LoadAsset(name);
        auto typed = std::dynamic_pointer_cast<const T>(asset);
        if (!typed) ThrowAssetType(name, *asset, TypeNameOf<T>());
        return AssetRef<T>(std::move(typed));
    }

    const std::filesystem::path& Folder() const { return _folder; }
    // Every file the loads so far have read, by its path in the folder ("templates/Player.json").
    std::vector<std::string> FilesRead() const;

    // By file ("scene.json", "templates/Player.json"), the files it names directly, as read so far.
    const std::map<std::string, std::set<std::string>>& Uses() const { return _uses; }
    // Runs `load` with what was read of `files` forgotten, so that they are read from disk again (a file
    // edited while the game runs): all or nothing, like any load. When `load` throws, the files are
    // remembered as they were, and so is what they name.
    template <class F> auto Reread(const std::set<std::string>& files, F&& load) -> decltype(load());

    // Objects nested by "children", inlined templates included (a scene's top-level objects are at the
    // first level).
    static constexpr int MaximumObjectDepth = 64;
    // Lists and objects nested inside one field's value.
    static constexpr int MaximumValueDepth = 32;
    // Lists and objects nested anywhere in a file; room for the deepest objects with the deepest values.
    static constexpr int MaximumJsonDepth = 2 * MaximumObjectDepth + MaximumValueDepth + 8;
    // Files being read at once, each on behalf of the one before (a template naming a template ...).
    static constexpr size_t MaximumFileDepth = 8;
    // Bytes of one content file: 100 times the largest file the game ships (a level, 84 KB), and what a
    // phone can parse without running short of memory.
    static constexpr size_t MaximumFileSize = 8 * 1024 * 1024;
    // Objects and components one load may build; templates inlined into one another multiply, and so do
    // the copies a class builds at run time of a template it names (a pool's size, FieldOption::CopiesOf):
    // those count where their record is read and again with each copy of its template inlined elsewhere.
    static constexpr size_t MaximumObjects = 100000;

private:
    friend class FieldReader;

    // `from` is the field or node that asked, for the message of a refusal; null for a direct call.
    std::shared_ptr<const Template> TemplateFor(const std::string& name, const std::string& rootType,
                                                const FieldReader* from);
    std::shared_ptr<const Asset> AssetFor(const std::string& name, const FieldReader* from);
    // Refuses a file that depends on itself, one past the file depth limit, and one missing or unexaminable.
    void CheckReadable(std::string_view kind, const std::string& name, const std::string& file,
                       const FieldReader* from) const;
    std::shared_ptr<const Template> ReadTemplateFile(const std::string& name, const std::string& file);
    std::shared_ptr<const Asset> ReadAssetFile(const std::string& name, const std::string& file);
    std::shared_ptr<const Template> ReadSceneFile(const std::string& file);
    std::shared_ptr<const Template> LoadTemplateWithRoot(std::string_view name, const std::string& rootType);
    [[noreturn]] void ThrowAssetType(std::string_view name, const Asset& asset,
                                     const std::string& expected) const;
    // Refuses, at `at`, the load that would build more than MaximumObjects objects.
    void CountObjects(const FieldReader& at, size_t count);
    // The same for `copies` copies, made at run time, of the template `templateName` names.
    void CountCopies(const FieldReader& at, int64_t copies, const FieldReader& templateName);
    // The same for a copy of the template `name`, of `objects` objects, inlined at `at`, with the copies
    // its pools make at run time.
    void CountInlined(const FieldReader& at, const std::string& name, size_t objects);
    // What one copy of the template `name` makes at run time (ContentFile::copiedObjects); 0 if unread.
    size_t CopiedObjectsOf(const std::string& name) const;
    // Runs one load requested from outside (of `file`, named if memory runs out); publishes what it read
    // only if it succeeds.
    template <class F> auto Transaction(const std::string& file, F&& load) -> decltype(load());

    std::filesystem::path _folder;
    std::map<std::string, std::shared_ptr<const Template>>
        _templates; // by file, e.g. "templates/Player.json"
    std::map<std::string, std::shared_ptr<const Asset>> _assets;
    std::map<std::string, std::shared_ptr<const Template>> _scenes;
    // Read by the load in progress; moved into the caches above when it succeeds, dropped when it fails.
    std::map<std::string, std::shared_ptr<const Template>> _stagedTemplates;
    std::map<std::string, std::shared_ptr<const Asset>> _stagedAssets;
    // The files being read, outermost first: a file asked for again on the way in is a cycle.
    std::vector<std::string> _reading;
    int _depth = 0;
    size_t _objectsBuilt = 0; // by the load in progress
    // By template file: what one copy of it makes at run time, as its ContentFile::copiedObjects.
    std::map<std::string, size_t> _copiedObjects;
    std::string _failedFile; // the innermost file whose reading failed, in the load in progress
    // By file, the templates and assets its reading asked for, so that a reload knows who uses an edited
    // file.
    std::map<std::string, std::set<std::string>> _uses;
};

template <class F>
auto ContentLoader::Reread(const std::set<std::string>& files, F&& load) -> decltype(load()) {
    auto templates = _templates;
    auto assets = _assets;
    auto scenes = _scenes;
    auto uses = _uses;
    auto copied = _copiedObjects;
    for (const std::string& file : files) {
        _templates.erase(file);
        _assets.erase(file);
        _scenes.erase(file);
    }
    try {
        return load();
    } catch (...) {
        _templates = std::move(templates);
        _assets = std::move(assets);
        _scenes = std::move(scenes);
        _uses = std::move(uses);
        _copiedObjects = std::move(copied);
        throw;
    }
}

} // namespace Engine
