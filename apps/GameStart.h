// What every entry of the game does to start, on the desktop (main.cpp) and in a browser page
// (web_main.cpp): register the types content may name, read the scene from the content folder, and open
// the preference store and the analytics log on the data folder as the game's own.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Brackwater/RegisterTypes.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Registry/EngineTypes.h"
#include "Engine/Services/Analytics.h"
#include "Engine/Services/AnalyticsClient.h"
#include "Engine/Services/PreferenceStore.h"
#include "Engine/Services/Prefs.h"
#include "Tarnfield/RegisterTypes.h"

namespace GameStart {

// The engine's, the framework's and the game's types, before any content is read.
inline void RegisterTypes() {
    Engine::RegisterEngineTypes();
    Brackwater::RegisterTypes();
    Tarnfield::RegisterTypes();
}

// The scene (scene.json) of `contentFolder` with everything it names; nothing, with `error` naming the
// file, the place in it and the reason, when the content is refused. `keep`, when given, receives the
// loader, which remembers what it read (a content reload reads again through it).
inline std::shared_ptr<const Engine::Template>
LoadScene(const std::filesystem::path& contentFolder, std::string& error,
          std::unique_ptr<Engine::ContentLoader>* keep = nullptr) {
    try {
        auto loader = std::make_unique<Engine::ContentLoader>(contentFolder);
        auto scene = loader->LoadScene("scene.json");
        if (keep) *keep = std::move(loader);
        return scene;
    } catch (const Engine::ContentError& e) {
        error = std::string("content error: ") + e.what();
        return nullptr;
    }
}

// The store and the analytics log of a data folder, installed as the game's for as long as this lives.
class Services {
public:
    // The store first: the analytics client starts once the stored values are in.
    explicit Services(const std::filesystem::path& dataFolder) {
        _store.Open(dataFolder);
        Engine::Prefs::Install(&_store);
        _analytics.emplace(dataFolder);
        Engine::Analytics::Install(&*_analytics);
    }
    ~Services() {
        Engine::Analytics::Install(nullptr);
        Engine::Prefs::Install(nullptr);
        _store.Close();
    }
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

private:
    Engine::PreferenceStore _store;
    std::optional<Engine::AnalyticsClient> _analytics;
};

} // namespace GameStart
