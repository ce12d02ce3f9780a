/*
 * Swaps the installed preference store and analytics client for the scene's own while it lives,
 * and turns spans of time into whole frames.
 */
#include "Harness/TestScene.h"

#include "Engine/Core/Random.h"
#include "Engine/Services/Analytics.h"
#include "Engine/Services/Prefs.h"

namespace Testing {

TestScene::TestScene() {
    Engine::Random::Seed(12345);
    _prefs = std::make_unique<Engine::PreferenceStore>();
    _prefs->Open(_folder.Path());
    _previousPrefs = Engine::Prefs::Install(_prefs.get());
    _previousAnalytics = Engine::Analytics::Install(&_analytics);
    Engine::Haptics::ClearRecord();
}

TestScene::~TestScene() {
    // The earlier store goes back in before this one is destroyed, so the installed pointer never
    // outlives its store.
    Engine::Prefs::Install(_previousPrefs);
    Engine::Analytics::Install(_previousAnalytics);
    _prefs.reset();
}

void TestScene::Step(float seconds) {
    Advance(seconds);
    _prefs->Commit();
}

void TestScene::Run(float seconds, float framesPerSecond) {
    const float frame = 1.0f / framesPerSecond;
    // Adding 0.5 rounds to the nearest frame: 0.01 s at 60 gives 1.1, cut to 1, where a bare cast
    // gives 0.
    const int frames = static_cast<int>(seconds * framesPerSecond + 0.5f);
    for (int i = 0; i < frames; ++i)
        Step(frame);
}

int TestScene::CountLogged(Engine::LogLevel level, std::string_view text) const {
    return _log.CountContaining(level, text);
}

std::string TestScene::Dump(Engine::LogLevel level) const {
    std::string out;
    for (const auto& e : _log.Of(level))
        out += e.message + "\n";
    return out;
}

} // namespace Testing
