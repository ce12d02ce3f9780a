// The game's executable: loads the scene from the content folder and runs it, headless or in a window.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "Brackwater/Manager/ObjectPooler.h"
#include "Brackwater/RegisterTypes.h"
#include "Brackwater/Utility/Logger.h"
#include "Engine/App/CommandLine.h"
#include "Engine/App/FrameLoop.h"
#include "Engine/App/InputRecorder.h"
#include "Engine/App/InputRecording.h"
#include "Engine/App/Screenshot.h"
#include "Engine/App/StopSignal.h"
#include "Engine/App/WindowedDriver.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Transform.h"
#include "Engine/Input/Pointer.h"
#include "Engine/Platform/SdlPlatform.h"
#include "Engine/Registry/EngineTypes.h"
#include "Engine/Render/GL/GlRenderBackend.h"
#include "Engine/Services/Analytics.h"
#include "Engine/Services/AnalyticsClient.h"
#include "Engine/Services/DataFolder.h"
#include "Engine/Services/PreferenceStore.h"
#include "Engine/Services/Prefs.h"
#include "GameOptions.h"
#include "Tarnfield/Autoplay/AutoplayBot.h"
#include "Tarnfield/RegisterTypes.h"

namespace {

constexpr int ExitUsage = 64;
constexpr int ExitContent = 2;
constexpr int ExitFailure = 1;
constexpr int HeadlessFramesPerSecond = 60;

// --content, else $TARNFIELD_CONTENT, else content/ beside the build folder the executable sits in, else
// the repository's content folder this program was built from. Never the current directory.
std::filesystem::path FindContent(const std::filesystem::path& given) {
    std::error_code ec;
    if (!given.empty()) {
        auto absolute = std::filesystem::absolute(given, ec);
        return ec ? given : absolute;
    }
    if (const char* env = std::getenv("TARNFIELD_CONTENT"); env && *env) return env;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto besideBuild = exe.parent_path().parent_path() / "content";
        if (std::filesystem::exists(besideBuild / "scene.json", ec)) return besideBuild;
    }
    return TARNFIELD_CONTENT_DIR;
}

// The files the game keeps in its data folder: the store with its journals, the analytics log.
std::vector<std::filesystem::path> GameFiles(const std::filesystem::path& dataFolder) {
    const std::string store(Engine::PreferenceStore::FileName);
    return {dataFolder / store, dataFolder / (store + "-wal"), dataFolder / (store + "-shm"),
            dataFolder / (store + "-journal"), dataFolder / Engine::AnalyticsClient::FileName};
}

// "NAME at X Y Z" for the first object of that name, roots in order, each depth first.
void PrintTracked(const Engine::Scene& scene, const std::string& name) {
    const Engine::SceneObject* found = scene.FindNamed(name);
    if (!found) {
        std::printf("%s not found\n", name.c_str());
        return;
    }
    const Engine::Vector3 p = found->GetTransform().Position();
    std::printf("%s at %.3f %.3f %.3f\n", name.c_str(), p.x, p.y, p.z);
}

// The debug texts over the game, when asked for; the scene's Logger keeps them.
void ShowDebugText(const Engine::CommandLine& options) {
    if (!options.debugText) return;
    if (auto logger = Brackwater::Utility::Logger::InstanceIfPresent())
        logger->ShowOverlay();
    else
        std::fprintf(stderr, "tarnfield: --debug-text: the scene has no Logger\n");
}

// The bot's finger before each frame; false once it has won the levels asked for and the game has moved on.
std::function<bool(float)> BotFinger(const Tarnfield::GameOptions& options,
                                     Tarnfield::Autoplay::AutoplayBot& bot, const Engine::Scene& scene) {
    if (!options.autoplay) return {};
    bot.novice = options.novice;
    // Each moment as it happens, so a person (or a test waiting for one) sees the bot's progress live.
    bot.onMoment = [](const std::string& moment) {
        std::printf("autoplay: %s\n", moment.c_str());
        std::fflush(stdout);
    };
    return [&options, &bot, &scene](float delta) {
        // Once the last win is stored: the next level's home screen is up.
        if (options.levels > 0 && bot.LevelsCompleted() >= options.levels && bot.AtHome()) return false;
        bot.BeforeFrame(scene, delta);
        return true;
    };
}

// One line a level the bot played; exit status 1 when it fell short of --levels, with where it got stuck,
// unless the user stopped it (`stopped`: the window closed, a stop signal), which is no failure.
int ReportBot(const Tarnfield::GameOptions& options, const Tarnfield::Autoplay::AutoplayBot& bot,
              const Engine::Scene& scene, bool stopped) {
    if (!options.autoplay) return 0;
    for (const auto& run : bot.Runs())
        std::printf("autoplay: %s %s in %.2f s of game time, %d %s, %d weapon %s, %d bought\n",
                    run.label.c_str(), run.completed ? "completed" : "not completed", run.seconds, run.tries,
                    run.tries == 1 ? "try" : "tries", run.switches, run.switches == 1 ? "switch" : "switches",
                    run.purchases);
    // How far each pool was drawn on: a copy taken back while still in use is a coin or bullet lost.
    if (auto pooler = Brackwater::Manager::ObjectPooler::Instance())
        for (const auto& pool : pooler->pools) {
            const auto usage = pooler->UsageOf(pool.tag);
            std::printf("autoplay: pool %s holds %d, at most %d in use at once, %d taken back in use\n",
                        pool.tag.c_str(), usage.size, usage.peakInUse, usage.takenInUse);
        }
    if (options.levels > 0 && bot.LevelsCompleted() < options.levels && stopped) {
        std::printf("autoplay: stopped after winning %d of %d levels\n", bot.LevelsCompleted(),
                    options.levels);
        return 0;
    }
    if (options.levels > 0 && bot.LevelsCompleted() < options.levels) {
        std::fprintf(stderr, "tarnfield: autoplay won %d of %d levels; stuck: %s\n", bot.LevelsCompleted(),
                     options.levels, bot.Whereabouts(scene).c_str());
        return ExitFailure;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // From the start, so a stop asked for while the content loads still ends the run cleanly.
    Engine::StopSignal::Install();
    std::string error;
    Tarnfield::GameOptions game;
    const std::vector<Engine::CommandLineOption> gameTable = game.Table();
    auto options = Engine::CommandLine::Parse(argc, argv, error, gameTable);
    if (!options || !game.Check(*options, error)) {
        std::fprintf(stderr, "tarnfield: %s\n%s", error.c_str(),
                     Engine::CommandLine::Usage("tarnfield", gameTable).c_str());
        return ExitUsage;
    }
    if (options->help) {
        std::fputs(Engine::CommandLine::Usage("tarnfield", gameTable).c_str(), stdout);
        return 0;
    }

    // A replay brings its own seed and input; refused before anything touches the data folder.
    std::optional<Engine::InputRecording> replay;
    if (!options->replay.empty()) {
        replay = Engine::InputRecording::Read(options->replay, error);
        if (!replay) {
            std::fprintf(stderr, "tarnfield: cannot replay: %s\n", error.c_str());
            return ExitContent;
        }
    }
    Engine::RegisterEngineTypes();
    Brackwater::RegisterTypes();
    Tarnfield::RegisterTypes();

    // Nothing is made on disk (not even the data folder) until the command line has passed every check.
    if (!options->dataDir.empty()) Engine::DataFolder::SetOverride(options->dataDir);
    const std::filesystem::path dataFolder = Engine::DataFolder::Resolve();
    if (!options->record.empty() &&
        !Engine::InputRecorder::MayWrite(options->record, GameFiles(dataFolder), error)) {
        std::fprintf(stderr, "tarnfield: --record: %s\n", error.c_str());
        return ExitUsage;
    }

    std::shared_ptr<const Engine::Template> sceneTemplate;
    const std::filesystem::path contentFolder = FindContent(options->contentDir);
    try {
        Engine::ContentLoader loader(contentFolder);
        sceneTemplate = loader.LoadScene("scene.json");
    } catch (const Engine::ContentError& e) {
        std::fprintf(stderr, "tarnfield: content error: %s\n", e.what());
        return ExitContent;
    }

    const uint32_t seed = replay ? replay->seed : options->seed ? *options->seed : std::random_device{}();
    Engine::Random::Seed(seed);
    const int framesPerSecond = replay ? replay->framesPerSecond : HeadlessFramesPerSecond;
    Engine::InputRecorder recorder;
    if (!options->record.empty() && !recorder.Open(options->record, seed, framesPerSecond, error)) {
        std::fprintf(stderr, "tarnfield: cannot record: %s\n", error.c_str());
        return ExitFailure;
    }
    // What the pointer holds for the coming frame, whoever fed it.
    auto recordPointer = [&] {
        if (recorder.IsOpen()) recorder.Add({Engine::Pointer::Held(), Engine::Pointer::Position()});
    };

    Engine::DataFolder::Path(); // made here, once the run is sure to start
    Engine::PreferenceStore store;
    store.Open(dataFolder);
    Engine::Prefs::Install(&store);
    Engine::AnalyticsClient analytics(dataFolder);
    Engine::Analytics::Install(&analytics);

    int status = 0;
    if (options->headless) {
        Engine::Scene scene;
        scene.Load(*sceneTemplate);
        ShowDebugText(*options);
        Tarnfield::Autoplay::AutoplayBot bot;
        const auto botFinger = BotFinger(game, bot, scene);
        // A replay runs as long as its recording; a bot bounded by levels alone plays until it has won them.
        const double seconds = replay ? static_cast<double>(replay->frames.size()) / framesPerSecond
                               : game.autoplay && !(options->seconds > 0)
                                   ? Engine::CommandLine::MaximumSeconds
                                   : options->seconds;
        Engine::FrameLoop::RunHeadless(scene, seconds, framesPerSecond, [&](long frame, float delta) {
            if (replay && frame < static_cast<long>(replay->frames.size())) {
                const Engine::InputRecording::Frame& input = replay->frames[static_cast<size_t>(frame)];
                Engine::Pointer::Feed(input.pressed, input.position);
            }
            if (botFinger && !botFinger(delta)) return false;
            recordPointer();
            return true;
        });
        Engine::Prefs::Commit();
        if (!options->track.empty()) PrintTracked(scene, options->track);
        status = ReportBot(game, bot, scene, Engine::StopSignal::Requested());
    } else {
        Engine::SdlPlatform platform;
        Engine::WindowOptions window;
        window.width = options->width;
        window.height = options->height;
        window.fullscreen = options->fullscreen;
        if (!platform.Open(window, error)) {
            std::fprintf(stderr, "tarnfield: no window: %s (--headless runs without one)\n", error.c_str());
            status = ExitFailure;
        } else {
            // The scene and the backend go before the context they draw with.
            Engine::Scene scene;
            scene.Load(*sceneTemplate);
            ShowDebugText(*options);
            // The drawing backend, made with the context current.
            std::shared_ptr<Engine::RenderBackend> backend = Engine::GlRenderBackend::Create(error);
            if (!backend) {
                std::fprintf(stderr, "tarnfield: cannot draw: %s\n", error.c_str());
                status = ExitFailure;
            } else {
                Engine::WindowedDriver driver(platform, scene, backend);
                Tarnfield::Autoplay::AutoplayBot bot;
                driver.beforeFrame = BotFinger(game, bot, scene);
                bool shot = false;
                if (!options->screenshot.empty())
                    driver.beforeLastSwap = [&] {
                        shot = true;
                        if (!Engine::Screenshot::Write(driver.Backend(), options->screenshot, error)) {
                            std::fprintf(stderr, "tarnfield: %s\n", error.c_str());
                            status = ExitFailure;
                        }
                    };
                driver.afterPointerFed = recordPointer;
                const bool closed = driver.Run(options->seconds).closed;
                if (options->stats) std::printf("%s\n", driver.Stats().Line().c_str());
                if (!options->track.empty()) PrintTracked(scene, options->track);
                status = ReportBot(game, bot, scene, closed);
                if (!options->screenshot.empty() && !shot) {
                    std::fprintf(stderr, "tarnfield: no screenshot: the window closed before %g seconds\n",
                                 options->seconds);
                    status = ExitFailure;
                }
            }
        }
        platform.Close();
    }

    if (!recorder.Close()) {
        std::fprintf(stderr, "tarnfield: the recording %s could not be written whole\n",
                     options->record.string().c_str());
        status = ExitFailure;
    }
    Engine::Analytics::Install(nullptr);
    Engine::Prefs::Install(nullptr);
    store.Close();
    return status;
}
