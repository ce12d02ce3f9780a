#include "Harness/TestScene.h"

#include <atomic>
#include <cstdlib>
#include <unistd.h>

#include "Engine/Core/Random.h"
#include "Engine/Services/Analytics.h"
#include "Engine/Services/Prefs.h"

namespace Testing {

namespace {
std::filesystem::path NewTempFolder() {
    static std::atomic<int> counter{0};
    auto folder = std::filesystem::temp_directory_path() /
                  ("tarnfield-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}
} // namespace

TestScene::TestScene() : _folder(NewTempFolder()) {
    _previousCapture = Engine::Log::SetCapture([this](const Engine::LogEntry& e) { _log.push_back(e); });
    // Set TARNFIELD_TEST_LOG=1 to see the log lines of a failing test on stderr.
    Engine::Log::SetEcho(std::getenv("TARNFIELD_TEST_LOG") != nullptr);
    Engine::Random::Seed(12345);
    _prefs = std::make_unique<Engine::PreferenceStore>();
    _prefs->Open(_folder);
    _previousPrefs = Engine::Prefs::Install(_prefs.get());
    _previousAnalytics = Engine::Analytics::Install(&_analytics);
    Engine::Haptics::ClearRecord();
}

TestScene::~TestScene() {
    Engine::Prefs::Install(_previousPrefs);
    Engine::Analytics::Install(_previousAnalytics);
    _prefs.reset();
    Engine::Log::SetCapture(std::move(_previousCapture));
    Engine::Log::SetEcho(true);
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
}

void TestScene::Step(float seconds) {
    Advance(seconds);
    _prefs->Commit();
}

void TestScene::Run(float seconds, float framesPerSecond) {
    const float frame = 1.0f / framesPerSecond;
    const int frames = static_cast<int>(seconds * framesPerSecond + 0.5f);
    for (int i = 0; i < frames; ++i)
        Step(frame);
}

int TestScene::CountLogged(Engine::LogLevel level, std::string_view text) const {
    int count = 0;
    for (const auto& e : _log)
        if (e.level == level && e.message.find(text) != std::string::npos) ++count;
    return count;
}

std::string TestScene::Dump(Engine::LogLevel level) const {
    std::string out;
    for (const auto& e : _log)
        if (e.level == level) out += e.message + "\n";
    return out;
}

} // namespace Testing
