// Brings content files edited while the game runs into the running scene, between two frames. What an
// edit reaches decides what is done:
//   - files only the levels use (a level template, an enemy inlined into levels, a material only they
//     name): those levels are read again; the current one, if among them, is rebuilt as a restart of it
//     would build it (LoadLevel: the player at the origin, full health, stored progress untouched);
//   - anything the rest of the scene uses (scene.json, the player, a pool's template, a settings asset the
//     managers or the player read): the scene restarts in place from the new files, stored progress
//     untouched, so every object made from them, or reading them, has the new values.
// A load that is refused (bad JSON, a value out of its limits, a missing template) changes nothing: the
// scene goes on exactly as it was, and the refusal (file, JSON path, reason) is logged and shown over the
// game until the next good load. Files the scene does not use are logged and left alone.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Template.h"

namespace Brackwater::Utility {

class LiveReload {
public:
    enum class Outcome {
        Unused,         // the scene uses none of the files
        LevelsReplaced, // levels other than the current one take the new files when they are next loaded
        LevelRebuilt,   // the current level was rebuilt from the new files
        SceneRestarted, // the scene restarted in place from the new files
        Refused,        // the load was refused; nothing changed
    };
    struct Result {
        Outcome outcome = Outcome::Unused;
        std::string message; // what was done, as logged
        double seconds = 0;  // the load and its bringing in, wall clock
    };

    // `loader` read `scene`, from which the running scene was loaded; the loader is kept and reads again.
    LiveReload(std::unique_ptr<Engine::ContentLoader> loader, std::shared_ptr<const Engine::Template> scene);

    // Between frames only. `changed`: paths relative to the content folder ("templates/levels/Level-1.json").
    Result Apply(Engine::Scene& scene, const std::vector<std::string>& changed);

    // The refusal shown over the game; empty after a good load.
    const std::string& Refusal() const { return _refusal; }
    const std::shared_ptr<const Engine::Template>& SceneTemplate() const { return _scene; }
    Engine::ContentLoader& Loader() { return *_loader; }

    // The refusal's layer: over every other screen element, the debug texts included.
    static constexpr int OverlaySortingOrder = 2000;
    static constexpr const char* OverlayName = "ContentRefusal";

private:
    void ShowRefusal(Engine::Scene& scene);
    void HideRefusal(Engine::Scene& scene);

    std::unique_ptr<Engine::ContentLoader> _loader;
    std::shared_ptr<const Engine::Template> _scene;
    std::string _refusal;
    // The files of a refused load, tried again with the next change: the edit that mends a refusal may be
    // to another file (a missing template made), which on its own would reach nothing yet.
    std::set<std::string> _retry;
};

} // namespace Brackwater::Utility
