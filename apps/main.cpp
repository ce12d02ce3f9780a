// The game's executable: loads the scene from the content folder and runs it, headless or in a window.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "Brackwater/Manager/ObjectPooler.h"
#include "Brackwater/Manager/SoundManager.h"
#include "Brackwater/Utility/LiveReload.h"
#include "Brackwater/Utility/Logger.h"
#include "Engine/App/CommandLine.h"
#include "Engine/App/ContentWatcher.h"
#include "Engine/App/FrameLoop.h"
#include "Engine/App/FrameStats.h"
#include "Engine/App/InputRecorder.h"
#include "Engine/App/InputRecording.h"
#include "Engine/App/Screenshot.h"
#include "Engine/App/StopSignal.h"
#include "Engine/App/WindowedDriver.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Audio/OpenAlSink.h"
#include "Engine/Audio/WavWriter.h"
#include "Engine/Content/FieldGuide.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Transform.h"
#include "Engine/Input/Pointer.h"
#include "Engine/Platform/SdlPlatform.h"
#include "Engine/Render/GL/GlRenderBackend.h"
#include "Engine/Services/DataFolder.h"
#include "Engine/Services/Prefs.h"
#include "GameOptions.h"
#include "GameStart.h"
#include "Tarnfield/Autoplay/AutoplayBot.h"
#include "Tarnfield/Check/ContentCheck.h"

namespace {

constexpr int ExitUsage = 64;
constexpr int ExitContent = 2;
constexpr int ExitFailure = 1;
constexpr int HeadlessFramesPerSecond = 60;
constexpr const char* Program = "tarnfield";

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

// The --sound-log file: a line for each sound cue as it plays, "<stream frame> <cue>".
std::FILE* soundLog = nullptr;
void LogCue(std::string_view cue, uint64_t frame) {
    std::fprintf(soundLog, "%llu %.*s\n", static_cast<unsigned long long>(frame),
                 static_cast<int>(cue.size()), cue.data());
}

// The scene's sound and where it goes: the WAV file --audio-out names, and in a window the audio device.
// A device that cannot open is logged once and the game plays on silent; headless opens none. False when
// the file cannot be written.
bool OpenSound(Engine::Scene& scene, const Engine::CommandLine& options, bool withDevice,
               std::shared_ptr<Engine::Audio::WavWriter>& file) {
    auto& audio = scene.GetSystem<Engine::Audio::AudioSystem>();
    // The scene's class-wide events start empty with it.
    if (soundLog) Brackwater::Manager::SoundManager::OnCuePlayed->Subscribe(&LogCue);
    std::string error;
    if (!options.audioOut.empty()) {
        file = std::make_shared<Engine::Audio::WavWriter>();
        if (!file->Open(options.audioOut, error)) {
            std::fprintf(stderr, "tarnfield: --audio-out: %s\n", error.c_str());
            return false;
        }
        audio.AddSink(file);
    }
    if (withDevice) {
        if (auto device = Engine::Audio::OpenAlSink::Open(error))
            audio.AddSink(std::move(device));
        else
            Engine::Log::Warning("no audio device: " + error + "; the game plays silent");
    }
    return true;
}

// Closes the --audio-out file, if any; false (with the reason on stderr) when it could not be written whole.
bool CloseSound(const std::shared_ptr<Engine::Audio::WavWriter>& file, const Engine::CommandLine& options) {
    if (!file || file->Close()) return true;
    std::fprintf(stderr, "tarnfield: the sound file %s could not be written whole\n",
                 options.audioOut.string().c_str());
    return false;
}

// Content edited while the game runs (--watch): the folder's watcher and what brings its files in.
struct Watch {
    Watch(const std::filesystem::path& folder, std::unique_ptr<Engine::ContentLoader> loader,
          std::shared_ptr<const Engine::Template> scene)
        : watcher(folder), reload(std::move(loader), std::move(scene)) {
        Engine::Log::Info("content: watching " + folder.string() +
                          (watcher.Notified() ? " for edits" : " for edits, by looking at its files"));
    }

    Engine::ContentWatcher watcher;
    Brackwater::Utility::LiveReload reload;

    // Between frames: brings in the files that have settled; true when there were any.
    bool BetweenFrames(Engine::Scene& scene, const Engine::CommandLine& options) {
        const std::vector<std::string> changed = watcher.Settled();
        if (changed.empty()) return false;
        using Outcome = Brackwater::Utility::LiveReload::Outcome;
        if (reload.Apply(scene, changed).outcome == Outcome::SceneRestarted) {
            ShowDebugText(options);
            // The restart emptied the scene's class-wide events with the rest.
            if (soundLog) Brackwater::Manager::SoundManager::OnCuePlayed->Subscribe(&LogCue);
        }
        return true;
    }
};

// A run as the command line asked for it, once everything it needs is read and opened.
struct Run {
    const Engine::CommandLine& options;
    const Tarnfield::GameOptions& game;
    const Engine::Template& scene;
    const std::optional<Engine::InputRecording>& replay;
    int framesPerSecond;
    Engine::InputRecorder& recorder;
    Watch* watch; // null without --watch

    // Records what the pointer holds for the coming frame, whoever fed it.
    void RecordPointer() const {
        if (recorder.IsOpen()) recorder.Add({Engine::Pointer::Held(), Engine::Pointer::Position()});
    }
};

// As fast as the machine allows at the fixed frame step, for --seconds, the replay's length or until the
// bot has won its levels; a stop signal ends it early.
int RunHeadless(const Run& run) {
    Engine::Scene scene;
    scene.Load(run.scene);
    ShowDebugText(run.options);
    std::shared_ptr<Engine::Audio::WavWriter> soundFile;
    if (!OpenSound(scene, run.options, false, soundFile)) return ExitFailure;
    Tarnfield::Autoplay::AutoplayBot bot;
    const auto botFinger = BotFinger(run.game, bot, scene);
    // A replay runs as long as its recording; a bot bounded by levels alone plays until it has won them.
    const double seconds = run.replay ? static_cast<double>(run.replay->frames.size()) / run.framesPerSecond
                           : run.game.autoplay && !(run.options.seconds > 0)
                               ? Engine::CommandLine::MaximumSeconds
                               : run.options.seconds;
    const auto beforeFrame = [&](long frame, float delta) {
        if (run.watch) run.watch->BetweenFrames(scene, run.options);
        if (run.replay && frame < static_cast<long>(run.replay->frames.size())) {
            const Engine::InputRecording::Frame& input = run.replay->frames[static_cast<size_t>(frame)];
            Engine::Pointer::Feed(input.pressed, input.position);
        }
        if (botFinger && !botFinger(delta)) return false;
        run.RecordPointer();
        return true;
    };
    Engine::FrameStats stats;
    Engine::FrameLoop::RunHeadless(scene, seconds, run.framesPerSecond, beforeFrame,
                                   run.options.stats ? &stats : nullptr);
    Engine::Prefs::Commit();
    if (run.options.stats) std::printf("%s\n", stats.Line().c_str());
    if (!run.options.track.empty()) PrintTracked(scene, run.options.track);
    const int status = ReportBot(run.game, bot, scene, Engine::StopSignal::Requested());
    return CloseSound(soundFile, run.options) ? status : ExitFailure;
}

// The game in the opened window until it is closed, stopped or --seconds have passed.
int PlayInWindow(const Run& run, Engine::SdlPlatform& platform) {
    std::string error;
    // The scene and the backend go before the context they draw with.
    Engine::Scene scene;
    scene.Load(run.scene);
    ShowDebugText(run.options);
    // The drawing backend, made with the context current.
    std::shared_ptr<Engine::RenderBackend> backend = Engine::GlRenderBackend::Create(error);
    if (!backend) {
        std::fprintf(stderr, "tarnfield: cannot draw: %s\n", error.c_str());
        return ExitFailure;
    }
    int status = 0;
    std::shared_ptr<Engine::Audio::WavWriter> soundFile;
    if (!OpenSound(scene, run.options, true, soundFile)) return ExitFailure;
    Engine::WindowedDriver driver(platform, scene, backend);
    Tarnfield::Autoplay::AutoplayBot bot;
    driver.beforeFrame = BotFinger(run.game, bot, scene);
    bool shot = false;
    if (!run.options.screenshot.empty())
        driver.beforeLastSwap = [&] {
            shot = true;
            if (!Engine::Screenshot::Write(driver.Backend(), run.options.screenshot, error)) {
                std::fprintf(stderr, "tarnfield: %s\n", error.c_str());
                status = ExitFailure;
            }
        };
    driver.afterPointerFed = [&run] { run.RecordPointer(); };
    if (run.watch) driver.betweenFrames = [&] { return run.watch->BetweenFrames(scene, run.options); };
    const bool closed = driver.Run(run.options.seconds).closed;
    if (run.options.stats) std::printf("%s\n", driver.Stats().Line().c_str());
    if (!run.options.track.empty()) PrintTracked(scene, run.options.track);
    const int botStatus = ReportBot(run.game, bot, scene, closed);
    if (status == 0) status = botStatus;
    if (!CloseSound(soundFile, run.options)) status = ExitFailure;
    if (!run.options.screenshot.empty() && !shot) {
        std::fprintf(stderr, "tarnfield: no screenshot: the window closed before %g seconds\n",
                     run.options.seconds);
        status = ExitFailure;
    }
    return status;
}

int RunWindowed(const Run& run) {
    Engine::SdlPlatform platform;
    Engine::WindowOptions window;
    window.width = run.options.width;
    window.height = run.options.height;
    window.fullscreen = run.options.fullscreen;
    std::string error;
    if (!platform.Open(window, error)) {
        std::fprintf(stderr, "tarnfield: no window: %s (--headless runs without one)\n", error.c_str());
        return ExitFailure;
    }
    const int status = PlayInWindow(run, platform);
    platform.Close();
    return status;
}

} // namespace

int main(int argc, char** argv) {
    // From the start, so a stop asked for while the content loads still ends the run cleanly.
    Engine::StopSignal::Install();
    std::string error;
    Tarnfield::GameOptions game;
    const std::vector<Engine::CommandLineOption> gameTable = game.Table();
    const auto options = Engine::CommandLine::Parse(argc, argv, error, gameTable);
    if (!options || !game.Check(*options, error)) {
        std::fprintf(stderr, "tarnfield: %s\n%s", error.c_str(),
                     Engine::CommandLine::Usage(Program, gameTable).c_str());
        return ExitUsage;
    }
    if (options->help) {
        std::fputs(Engine::CommandLine::Usage(Program, gameTable).c_str(), stdout);
        return 0;
    }

    // A replay brings its own seed and input. Nothing is made on disk (not even the data folder) until
    // the command line, the replay and the content have passed every check.
    std::optional<Engine::InputRecording> replay;
    if (!options->replay.empty() && !(replay = Engine::InputRecording::Read(options->replay, error))) {
        std::fprintf(stderr, "tarnfield: cannot replay: %s\n", error.c_str());
        return ExitContent;
    }
    if (!options->dataDir.empty()) Engine::DataFolder::SetOverride(options->dataDir);
    const std::filesystem::path dataFolder = Engine::DataFolder::Resolve();
    if (!options->record.empty() &&
        !Engine::InputRecorder::MayWrite(options->record, GameFiles(dataFolder), error)) {
        std::fprintf(stderr, "tarnfield: --record: %s\n", error.c_str());
        return ExitUsage;
    }
    GameStart::RegisterTypes();
    if (game.describeFields) {
        std::fputs(Engine::DescribeFields().c_str(), stdout);
        return 0;
    }
    const std::filesystem::path contentFolder = FindContent(options->contentDir);
    if (game.check) {
        const auto report = Tarnfield::Check::ContentCheck::Run(
            contentFolder, game.SeedCount(), [] { return Engine::StopSignal::Requested(); });
        std::fputs(report.Text().c_str(), stdout);
        return report.Passed() ? 0 : ExitFailure;
    }
    std::unique_ptr<Engine::ContentLoader> loader;
    const auto sceneTemplate = GameStart::LoadScene(contentFolder, error, options->watch ? &loader : nullptr);
    if (!sceneTemplate) {
        std::fprintf(stderr, "tarnfield: %s\n", error.c_str());
        return ExitContent;
    }
    // Watched from before the first frame, so that no edit made once the game is up goes unseen.
    std::optional<Watch> watch;
    if (options->watch) watch.emplace(contentFolder, std::move(loader), sceneTemplate);

    const uint32_t seed = replay ? replay->seed : options->seed ? *options->seed : std::random_device{}();
    Engine::Random::Seed(seed);
    const int framesPerSecond = replay ? replay->framesPerSecond : HeadlessFramesPerSecond;
    Engine::InputRecorder recorder;
    if (!options->record.empty() && !recorder.Open(options->record, seed, framesPerSecond, error)) {
        std::fprintf(stderr, "tarnfield: cannot record: %s\n", error.c_str());
        return ExitFailure;
    }
    const GameStart::Services services(Engine::DataFolder::Path());

    if (!game.soundLog.empty()) {
        if (!(soundLog = std::fopen(game.soundLog.c_str(), "w"))) {
            std::fprintf(stderr, "tarnfield: --sound-log: cannot write %s\n", game.soundLog.string().c_str());
            return ExitFailure;
        }
    }

    const Run run{*options,        game,     *sceneTemplate,           replay,
                  framesPerSecond, recorder, watch ? &*watch : nullptr};
    int status = options->headless ? RunHeadless(run) : RunWindowed(run);
    if (soundLog && std::fclose(soundLog) != 0) {
        std::fprintf(stderr, "tarnfield: the sound log %s could not be written whole\n",
                     game.soundLog.string().c_str());
        status = ExitFailure;
    }
    if (!recorder.Close()) {
        std::fprintf(stderr, "tarnfield: the recording %s could not be written whole\n",
                     options->record.string().c_str());
        status = ExitFailure;
    }
    return status;
}
