// The scene every engine and game test runs in: a manual clock, the log captured in memory, a preference
// store in a temporary folder, analytics and haptics recorded in memory, and a seeded random source.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Services/AnalyticsClient.h"
#include "Engine/Services/Haptics.h"
#include "Engine/Services/PreferenceStore.h"
#include "Harness/LogCapture.h"
#include "Harness/TempFolder.h"

namespace Testing {

class TestScene : public Engine::Scene {
public:
    TestScene();
    ~TestScene() override;

    // One frame of `seconds` unscaled time, then the frame-end commit of the preference store.
    void Step(float seconds = 1.0f / 60.0f);
    // `seconds` of unscaled time at `framesPerSecond`.
    void Run(float seconds, float framesPerSecond = 60.0f);
    // Frames until `condition` holds or `maxSeconds` pass; true when it held.
    template <class F> bool RunUntil(F&& condition, float maxSeconds, float framesPerSecond = 60.0f) {
        for (float t = 0; t < maxSeconds; t += 1.0f / framesPerSecond) {
            if (condition()) return true;
            Step(1.0f / framesPerSecond);
        }
        return condition();
    }

    const std::vector<Engine::LogEntry>& LogLines() const { return _log.Entries(); }
    void ClearLog() { _log.Clear(); }
    // Number of captured lines of `level` whose message contains `text`.
    int CountLogged(Engine::LogLevel level, std::string_view text) const;
    bool Logged(Engine::LogLevel level, std::string_view text) const { return CountLogged(level, text) > 0; }
    // Lines of `level`, for failure messages.
    std::string Dump(Engine::LogLevel level) const;

    // The folder of this scene's preference store (prefs.db), removed with the scene.
    const std::filesystem::path& DataFolder() const { return _folder.Path(); }
    Engine::PreferenceStore& Prefs() { return *_prefs; }
    Engine::AnalyticsClient& Analytics() { return _analytics; }
    const std::vector<Engine::HapticKind>& Haptics() const { return Engine::Haptics::Played(); }

private:
    LogCapture _log;
    TempFolder _folder;
    std::unique_ptr<Engine::PreferenceStore> _prefs;
    Engine::AnalyticsClient _analytics; // in memory only
    Engine::PreferenceStore* _previousPrefs = nullptr;
    Engine::AnalyticsClient* _previousAnalytics = nullptr;
};

} // namespace Testing
