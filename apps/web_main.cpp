// The game in a browser page: loads the scene from the content preloaded into the page's file system and
// runs it one frame per display frame. The data folder lives on IndexedDB, so the stored progress and the
// analytics log survive a reload; both are the desktop's own files, written by the same store and client.
// The page (web/tarnfield-pre.js) lets one tab play at a time and keeps a quick copy of the store's values.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "Engine/App/WindowedDriver.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Audio/OpenAlSink.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Platform/BrowserPlatform.h"
#include "Engine/Render/GL/GlRenderBackend.h"
#include "Engine/Services/AnalyticsClient.h"
#include "Engine/Services/DataFolder.h"
#include "Engine/Services/Haptics.h"
#include "Engine/Services/Prefs.h"
#include "Engine/Services/Vibration.h"
#include "GameStart.h"

namespace {

// Where the page's file system holds the preloaded content and the persistent data folder.
constexpr const char* ContentFolder = "/content";
constexpr const char* DataFolder = "/data";

// Tells the page something went wrong, in its error text and on the console.
void Fail(const std::string& message) {
    std::fprintf(stderr, "tarnfield: %s\n", message.c_str());
    EM_ASM(
        {
            if (Module.tarnfieldFailed) Module.tarnfieldFailed(UTF8ToString($0));
        },
        message.c_str());
}

// Decides after each frame what the data folder needs: a commit of the store that carried new values (by
// the store's own count: this file system keeps file times in whole seconds, and a commit may leave a file's
// size as it was) gets the page's quick copy of the values and a save to IndexedDB; analytics lines appended
// since the last look (the log only grows) get a save and are echoed to the console.
class DataWatch {
public:
    struct Changes {
        bool committed = false; // the store committed values set since the last look
        bool logged = false;    // the analytics log grew
        bool Any() const { return committed || logged; }
    };

    void Start() {
        _commits = Engine::Prefs::CommitCount();
        _echoed = LogSize();
    }

    Changes Look() {
        Changes changes;
        if (const uint64_t commits = Engine::Prefs::CommitCount(); commits != _commits) {
            _commits = commits;
            changes.committed = true;
        }
        const long long size = LogSize();
        if (size < _echoed) _echoed = 0; // a log started again
        if (size != _echoed) {
            changes.logged = true;
            EchoAnalytics(size);
        }
        return changes;
    }

private:
    static std::string LogPath() {
        return std::string(DataFolder) + "/" + std::string(Engine::AnalyticsClient::FileName);
    }

    static long long LogSize() {
        struct stat info {};
        return stat(LogPath().c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : 0;
    }

    void EchoAnalytics(long long size) {
        FILE* file = std::fopen(LogPath().c_str(), "rb");
        if (!file) return;
        std::fseek(file, static_cast<long>(_echoed), SEEK_SET);
        std::string text(static_cast<size_t>(size - _echoed), '\0');
        text.resize(std::fread(text.data(), 1, text.size(), file));
        std::fclose(file);
        _echoed += static_cast<long long>(text.size());
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            std::printf("analytics: %s\n", text.substr(start, end - start).c_str());
        _echoed -= static_cast<long long>(text.size() - start); // a line not yet ended is shown whole later
        std::fflush(stdout);
    }

    uint64_t _commits = 0;
    long long _echoed = 0; // what earlier visits logged was shown then
};

// Everything the page keeps between frames; made once the data folder is loaded from IndexedDB.
struct Game {
    std::unique_ptr<GameStart::Services> services; // the store and the analytics log
    Engine::BrowserPlatform platform;
    std::unique_ptr<Engine::Scene> scene;
    std::unique_ptr<Engine::WindowedDriver> driver;
    std::shared_ptr<Engine::Audio::OpenAlSink> sound; // none when the page has no audio device
    DataWatch watch;
    long framesRun = 0;
    bool announced = false;
    bool stopped = false; // another tab plays: this one runs and saves nothing more
};

Game* game = nullptr;

// The store's values as a JSON object of every key set in this run (the page's copy keeps the keys it
// took at start among them); the keys are the game's own, plain text, escaped all the same.
std::string ValuesJson() {
    std::string json = "{";
    for (const std::string& key : Engine::Prefs::KeysSet()) {
        if (json.size() > 1) json += ',';
        json += '"';
        for (const char c : key) {
            if (c == '"' || c == '\\') json += '\\';
            if (static_cast<unsigned char>(c) >= 0x20) json += c;
        }
        json += "\":" + std::to_string(Engine::Prefs::GetInt(key, 0));
    }
    return json + "}";
}

// Hands the page what the last look found: on a commit, a synchronous copy of the values in its local
// storage (which survives a close that an IndexedDB save started then would not); then a save of the data
// folder to IndexedDB.
void KeepValues() {
    EM_ASM({ Module.tarnfieldKeepValues(UTF8ToString($0)); }, ValuesJson().c_str());
}

void Keep(const DataWatch::Changes& changes) {
    if (changes.committed) KeepValues();
    if (changes.Any()) EM_ASM({ Module.tarnfieldSync($0); }, changes.committed ? 1 : 0);
}

void RunFrame() {
    if (!game->driver->RunFrame()) {
        // The page never quits the game, but a run that ends saves as on the desktop.
        emscripten_cancel_main_loop();
        game->driver->Finish();
        Keep(game->watch.Look());
        return;
    }
    Keep(game->watch.Look());
    if (!game->announced && game->framesRun > 0) {
        game->announced = true;
        std::printf("tarnfield: first frame drawn (%dx%d)\n", game->platform.DrawableWidth(),
                    game->platform.DrawableHeight());
        std::fflush(stdout);
        EM_ASM({
            Module.tarnfieldReady = true;
            if (Module.tarnfieldRunning) Module.tarnfieldRunning();
        });
    }
}

} // namespace

extern "C" {

// Called by the page once the data folder holds what IndexedDB kept: opens the stores, loads the scene and
// starts the frame callback.
EMSCRIPTEN_KEEPALIVE void tarnfield_start() {
    if (game) return;
    game = new Game; // lives as long as the page
    Engine::DataFolder::SetOverride(DataFolder);
    game->services = std::make_unique<GameStart::Services>(Engine::DataFolder::Path());
    Engine::Haptics::SetBackend(
        [](Engine::HapticKind kind) { emscripten_vibrate(Engine::Vibration::Milliseconds(kind)); });
    // Values the page's copy holds that are newer than the database it read: set again, committed with
    // the first frame.
    EM_ASM({ Module.tarnfieldRestoreValues(); });
    game->watch.Start();

    std::string error;
    const std::shared_ptr<const Engine::Template> sceneTemplate = GameStart::LoadScene(ContentFolder, error);
    if (!sceneTemplate) {
        Fail(error);
        return;
    }
    Engine::Random::Seed(std::random_device{}());

    if (!game->platform.Open(Engine::WindowOptions{}, error)) {
        Fail("no canvas: " + error);
        return;
    }
    game->scene = std::make_unique<Engine::Scene>();
    game->scene->Load(*sceneTemplate);
    // The page's sound: the same mixed stream as the desktop's, through emscripten's OpenAL. Without a
    // device (no Web Audio) the game says so once and plays on silent.
    if (std::shared_ptr<Engine::Audio::OpenAlSink> sound = Engine::Audio::OpenAlSink::Open(error)) {
        game->sound = sound;
        game->scene->GetSystem<Engine::Audio::AudioSystem>().AddSink(std::move(sound));
    } else {
        Engine::Log::Warning("no audio device: " + error + "; the game plays silent");
        error.clear();
    }
    std::shared_ptr<Engine::RenderBackend> backend = Engine::GlRenderBackend::Create(error);
    if (!backend) {
        Fail("cannot draw: " + error);
        return;
    }
    game->driver = std::make_unique<Engine::WindowedDriver>(game->platform, *game->scene, backend);
    game->driver->afterPointerFed = [] { ++game->framesRun; };
    game->driver->Begin();
    // 0: at the display's rate, through requestAnimationFrame; false: main's caller is not unwound.
    emscripten_set_main_loop(&RunFrame, 0, false);
}

// What the store holds for `key`; `found` is set to whether it holds anything. For the page's
// Module.tarnfieldPref.
EMSCRIPTEN_KEEPALIVE int tarnfield_pref(const char* key, int* found) {
    *found = Engine::Prefs::HasKey(key) ? 1 : 0;
    return Engine::Prefs::GetInt(key, 0);
}

// Stores `value` under `key` through the same store the game writes, committed at the frame's end.
EMSCRIPTEN_KEEPALIVE void tarnfield_set_pref(const char* key, int value) {
    Engine::Prefs::SetInt(key, value);
}

// The frames the game has drawn so far; 0 until the first one is on the canvas.
EMSCRIPTEN_KEEPALIVE long tarnfield_frames() {
    return game && game->announced ? game->framesRun : 0;
}

// The frame-time figures of the run so far, as the desktop's --stats prints them at exit.
EMSCRIPTEN_KEEPALIVE const char* tarnfield_stats() {
    static std::string line;
    line = game && game->driver ? game->driver->Stats().Line() : "frames 0";
    return line.c_str();
}

// The game's sound as JSON: the plays started so far (each took a voice of the mixer), whether the mix is
// paused (the page hidden), and, with a device, the frames' blocks waiting in it and the times it ran dry
// and started again (-1 without one).
EMSCRIPTEN_KEEPALIVE const char* tarnfield_sound() {
    static std::string json;
    auto* audio = game && game->scene ? game->scene->FindSystem<Engine::Audio::AudioSystem>() : nullptr;
    const bool device = game && game->sound;
    json =
        "{\"plays\":" + std::to_string(audio ? audio->Mixer().Plays() : 0) +
        ",\"paused\":" + (audio && audio->Mixer().Paused() ? "true" : "false") +
        ",\"queued\":" + std::to_string(device ? game->sound->Queued() : -1) +
        ",\"underruns\":" + std::to_string(device ? static_cast<long long>(game->sound->Underruns()) : -1) +
        ",\"dropped\":" + std::to_string(device ? static_cast<long long>(game->sound->Dropped()) : -1) + "}";
    return json.c_str();
}

// Plays a short tone (a quarter second at 660 Hz) through the game's mixer as any sound is played, for a
// test that listens to the page whatever the game is doing; the tone is made on the first call.
EMSCRIPTEN_KEEPALIVE void tarnfield_sound_test() {
    if (!game || !game->scene) return;
    static const Engine::Audio::Sound tone = [] {
        std::vector<float> samples(Engine::Audio::SampleRate / 4);
        for (size_t i = 0; i < samples.size(); ++i) {
            const float t = static_cast<float>(i) / Engine::Audio::SampleRate;
            const float envelope = std::min({1.0f, t / 0.005f, (0.25f - t) / 0.05f});
            samples[i] = 0.5f * envelope * std::sin(2.0f * 3.14159265f * 660.0f * t);
        }
        return Engine::Audio::Sound{.buffer = Engine::Audio::MakeBuffer(std::move(samples)),
                                    .followsTimeScale = false};
    }();
    game->scene->GetSystem<Engine::Audio::AudioSystem>().Mixer().Play(tone);
}

// The world position of the first object named `name` (roots in order, each depth first, as the desktop's
// --track) into `xyz`; 0 when there is none.
EMSCRIPTEN_KEEPALIVE int tarnfield_position(const char* name, float* xyz) {
    if (!game || !game->scene) return 0;
    const Engine::SceneObject* found = game->scene->FindNamed(name);
    if (!found) return 0;
    const Engine::Vector3 p = found->GetTransform().Position();
    xyz[0] = p.x;
    xyz[1] = p.y;
    xyz[2] = p.z;
    return 1;
}

// Commits what is pending, copies the values and saves the data folder; the page calls it when it is
// hidden or left.
EMSCRIPTEN_KEEPALIVE void tarnfield_save() {
    if (!game || game->stopped || !game->services) return;
    Engine::Prefs::Commit();
    DataWatch::Changes changes = game->watch.Look();
    changes.logged = true; // saved whatever the look found: the page may not come back
    Keep(changes);
}

// Stops the game for good in this page, as another tab takes it over: commits and copies what is pending
// (the page then saves the data folder once more) and runs no frame after. Safe before the game started.
EMSCRIPTEN_KEEPALIVE void tarnfield_stop() {
    if (!game || game->stopped) return;
    if (game->services) {
        Engine::Prefs::Commit();
        if (game->watch.Look().committed) KeepValues();
    }
    game->stopped = true;
    if (game->driver) {
        emscripten_cancel_main_loop();
        game->driver->Finish();
    }
}

} // extern "C"

int main() {
    Engine::BrowserPlatform::SendLogToConsole();
    GameStart::RegisterTypes();
    // The data folder on IndexedDB, read back before the store opens; the page then calls tarnfield_start.
    EM_ASM({ Module.tarnfieldMountData(UTF8ToString($0)); }, DataFolder);
    return 0;
}
