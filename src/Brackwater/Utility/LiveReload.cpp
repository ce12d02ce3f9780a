#include "Brackwater/Utility/LiveReload.h"

#include <chrono>
#include <exception>
#include <fmt/format.h>
#include <map>

#include "Brackwater/Level.h"
#include "Brackwater/Manager/LevelManager.h"
#include "Engine/Content/ContentError.h"
#include "Engine/Core/Log.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"

namespace Brackwater::Utility {

namespace {

std::string TemplateFile(const std::string& name) {
    return "templates/" + name + ".json";
}

std::string Listed(const std::set<std::string>& files) {
    return fmt::format("{}", fmt::join(files, ", "));
}

// Lines of at most `width` characters, broken at spaces where there are any: the label does not wrap.
std::string Wrapped(const std::string& text, size_t width) {
    std::string out, line;
    auto flush = [&] {
        if (!out.empty()) out += '\n';
        out += line;
        line.clear();
    };
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        at = end + 1;
        while (word.size() > width) { // a long path has no spaces to break at
            if (!line.empty()) flush();
            line = word.substr(0, width);
            word = word.substr(width);
            flush();
        }
        if (!line.empty() && line.size() + 1 + word.size() > width) flush();
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) flush();
    return out;
}

} // namespace

LiveReload::LiveReload(std::unique_ptr<Engine::ContentLoader> loader,
                       std::shared_ptr<const Engine::Template> scene)
    : _loader(std::move(loader)), _scene(std::move(scene)) {}

LiveReload::Result LiveReload::Apply(Engine::Scene& scene, const std::vector<std::string>& changed) {
    const auto started = std::chrono::steady_clock::now();
    std::set<std::string> files(changed.begin(), changed.end());
    files.insert(_retry.begin(), _retry.end());
    const std::string sceneFile = _scene->Name();

    // The levels as the scene holds them now, by file.
    auto manager = Manager::LevelManager::InstanceIfPresent();
    std::vector<Engine::TemplateRef<Level>> levels =
        manager ? manager->levelPrefabs : std::vector<Engine::TemplateRef<Level>>{};
    std::set<std::string> levelFiles;
    for (const auto& level : levels)
        if (level) levelFiles.insert(TemplateFile(level->Name()));

    // Every file that uses an edited one, up to the scene file; a level's users are not followed, so an
    // edit that reaches only levels rebuilds levels instead of restarting the scene.
    std::map<std::string, std::set<std::string>> users;
    for (const auto& [file, named] : _loader->Uses())
        for (const std::string& name : named)
            users[name].insert(file);
    std::set<std::string> reached;
    std::vector<std::string> walk(files.begin(), files.end());
    while (!walk.empty()) {
        std::string file = std::move(walk.back());
        walk.pop_back();
        if (!reached.insert(file).second || levelFiles.contains(file)) continue;
        if (auto it = users.find(file); it != users.end())
            walk.insert(walk.end(), it->second.begin(), it->second.end());
    }
    const bool restart = reached.contains(sceneFile);
    bool levelReached = false;
    for (const std::string& file : levelFiles)
        levelReached = levelReached || reached.contains(file);

    Result result;
    auto finish = [&](Outcome outcome, std::string message) {
        result.outcome = outcome;
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        result.message = outcome == Outcome::Unused || outcome == Outcome::Refused
                             ? std::move(message)
                             : fmt::format("{} ({:.1f} ms)", message, result.seconds * 1000);
        if (outcome == Outcome::Refused)
            Engine::Log::Error(result.message);
        else
            Engine::Log::Info(result.message);
        return result;
    };
    if (!restart && !levelReached)
        return finish(Outcome::Unused, "content: " + Listed(files) + " changed; the scene does not use it");

    std::shared_ptr<const Engine::Template> newScene;
    std::vector<Engine::TemplateRef<Level>> newLevels = levels;
    try {
        _loader->Reread(reached, [&] {
            if (restart) {
                newScene = _loader->LoadScene(sceneFile);
                return;
            }
            for (auto& level : newLevels)
                if (level && reached.contains(TemplateFile(level->Name())))
                    level = _loader->LoadTemplate<Level>(level->Name());
        });
    } catch (const Engine::ContentError& e) {
        _retry = files;
        _refusal = "CONTENT REFUSED: the game goes on as it was\n\n" + Wrapped("file: " + e.File(), 46) +
                   "\n" + Wrapped("at: " + (e.JsonPath().empty() ? "the whole file" : e.JsonPath()), 46) +
                   "\n" + Wrapped(e.Reason(), 46);
        ShowRefusal(scene);
        return finish(Outcome::Refused,
                      std::string("content: refused, the game goes on as it was: ") + e.what());
    } catch (const std::exception& e) {
        _retry = files;
        _refusal = "CONTENT REFUSED: the game goes on as it was\n\n" + Wrapped(e.what(), 46);
        ShowRefusal(scene);
        return finish(Outcome::Refused,
                      std::string("content: refused, the game goes on as it was: ") + e.what());
    }
    _retry.clear();
    _refusal.clear();
    HideRefusal(scene);

    if (restart) {
        _scene = std::move(newScene);
        scene.Restart(*_scene);
        return finish(Outcome::SceneRestarted,
                      "content: " + Listed(files) + ": the scene restarted in place");
    }
    const int current = manager->CurrentTemplateIndex();
    const bool rebuild = current >= 0 && newLevels[static_cast<size_t>(current)] &&
                         reached.contains(TemplateFile(newLevels[static_cast<size_t>(current)]->Name()));
    manager->ReplaceLevels(std::move(newLevels));
    if (!rebuild)
        return finish(Outcome::LevelsReplaced,
                      "content: " + Listed(files) + ": taken for the next load of the levels using it");
    manager->LoadLevel(false);
    // The old level goes now, not at the end of the next frame, which it would otherwise play in.
    scene.DestroyQueuedNow();
    return finish(Outcome::LevelRebuilt, "content: " + Listed(files) + ": the level rebuilt");
}

void LiveReload::ShowRefusal(Engine::Scene& scene) {
    if (Engine::SceneObject* shown = scene.Find(OverlayName)) {
        if (auto text = shown->GetComponentInChildren<Engine::Text>()) {
            text->text = _refusal;
            return;
        }
    }
    Engine::SceneObject& root = scene.CreateObject(OverlayName);
    root.AddComponent<Engine::RectTransform>();
    root.AddComponent<Engine::Canvas>().sortingOrder = OverlaySortingOrder;
    // A dark band over the top of the screen: readable over any level, and the play below stays in view.
    Engine::SceneObject& band = scene.CreateObject("Band", &root.GetTransform());
    auto& bandRect = band.AddComponent<Engine::RectTransform>();
    bandRect.SetAnchors({0.0f, 0.64f}, {1.0f, 1.0f});
    bandRect.sizeDelta = {0.0f, 0.0f};
    auto& image = band.AddComponent<Engine::Image>();
    image.color = Engine::Color(0.08f, 0.02f, 0.02f, 0.86f);
    image.raycastTarget = false; // the refusal never takes a touch meant for the game
    Engine::SceneObject& label = scene.CreateObject("Text", &band.GetTransform());
    auto& rect = label.AddComponent<Engine::RectTransform>();
    rect.SetAnchors({0.04f, 0.04f}, {0.96f, 0.96f});
    rect.sizeDelta = {0.0f, 0.0f};
    auto& text = label.AddComponent<Engine::Text>();
    text.text = _refusal;
    text.fontSize = 38.0f;
    text.color = Engine::Color(1.0f, 0.78f, 0.72f, 1.0f);
    text.raycastTarget = false;
}

void LiveReload::HideRefusal(Engine::Scene& scene) {
    if (Engine::SceneObject* shown = scene.Find(OverlayName)) {
        scene.Destroy(*shown);
        scene.DestroyQueuedNow();
    }
}

} // namespace Brackwater::Utility
