// The game in a browser page: loads the scene from the content preloaded into the page's file system and
// runs it one frame per display frame. The data folder lives on IndexedDB, so the stored progress and the
// analytics log survive a reload; both are the desktop's own files, written by the same store and client.
#include <cstdio>
#include <dirent.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>

#include "Engine/App/WindowedDriver.h"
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

// Notices what a frame wrote to the data folder, so the page saves it to IndexedDB only then, and echoes
// the analytics lines appended since the last look to the console.
class DataWatch {
public:
    void Start() { Changed(); }

    // True when a file of the folder changed since the last call. Stats are cheap in the page's in-memory
    // file system: nothing here touches IndexedDB.
    bool Changed() {
        bool changed = false;
        std::map<std::string, Mark> now;
        if (DIR* dir = opendir(DataFolder)) {
            while (const dirent* entry = readdir(dir)) {
                const std::string name = entry->d_name;
                if (name == "." || name == "..") continue;
                struct stat info {};
                if (stat((std::string(DataFolder) + "/" + name).c_str(), &info) != 0) continue;
                const Mark mark{static_cast<long long>(info.st_size), static_cast<long long>(info.st_mtime),
                                static_cast<long long>(info.st_mtim.tv_nsec)};
                auto before = _marks.find(name);
                if (before == _marks.end() || !(before->second == mark)) changed = true;
                now.emplace(name, mark);
            }
            closedir(dir);
        }
        if (now.size() != _marks.size()) changed = true;
        if (changed) EchoAnalytics(now);
        _marks = std::move(now);
        return changed;
    }

private:
    struct Mark {
        long long size, seconds, nanoseconds;
        bool operator==(const Mark&) const = default;
    };

    void EchoAnalytics(const std::map<std::string, Mark>& now) {
        const std::string name(Engine::AnalyticsClient::FileName);
        auto found = now.find(name);
        const long long size = found == now.end() ? 0 : found->second.size;
        if (!_echoStarted) {
            // What earlier visits logged was shown then.
            _echoStarted = true;
            _echoed = size;
            return;
        }
        if (size < _echoed) _echoed = 0;
        if (size == _echoed) return;
        FILE* file = std::fopen((std::string(DataFolder) + "/" + name).c_str(), "rb");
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

    std::map<std::string, Mark> _marks;
    long long _echoed = 0;
    bool _echoStarted = false;
};

// Everything the page keeps between frames; made once the data folder is loaded from IndexedDB.
struct Game {
    std::unique_ptr<GameStart::Services> services; // the store and the analytics log
    Engine::BrowserPlatform platform;
    std::unique_ptr<Engine::Scene> scene;
    std::unique_ptr<Engine::WindowedDriver> driver;
    DataWatch watch;
    long framesRun = 0;
    bool announced = false;
};

Game* game = nullptr;

void Save() {
    EM_ASM({ Module.tarnfieldSync(); });
}

void RunFrame() {
    if (!game->driver->RunFrame()) {
        // The page never quits the game, but a run that ends saves as on the desktop.
        emscripten_cancel_main_loop();
        game->driver->Finish();
        Save();
        return;
    }
    if (game->watch.Changed()) Save();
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

// Commits what is pending and saves the data folder; the page calls it when it is hidden or left.
EMSCRIPTEN_KEEPALIVE void tarnfield_save() {
    if (!game) return;
    Engine::Prefs::Commit();
    game->watch.Changed();
    Save();
}

} // extern "C"

int main() {
    Engine::BrowserPlatform::SendLogToConsole();
    GameStart::RegisterTypes();
    // The data folder on IndexedDB, read back before the store opens; the page then calls tarnfield_start.
    EM_ASM({ Module.tarnfieldMountData(UTF8ToString($0)); }, DataFolder);
    return 0;
}
