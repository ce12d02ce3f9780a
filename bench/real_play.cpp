// Real play: the shipped game played by its autoplay bot, headless at the fixed frame step, on fixed seeds,
// each seed from a fresh data folder over the levels the level manager lists, as `tarnfield --headless
// --autoplay --seed N` plays it: deaths, ragdolls, coin bursts, restarts and level switches included,
// render data built for the null backend, the sound mixed, the store committed every frame.
//
// Reports one row a level (and one over all levels), every seed's frames of that level together: the game
// frame's median, 99th percentile and worst (the bot's own time measured apart, before the frame; the p99
// and worst also in processor time, which leaves out time the frame spent off the core), the heap
// allocations per frame after the level's first second (every hook counted, restart frames included; also
// by library) and the most in one such frame, and the frames that load a level: each restart, the switch
// from the level before, and for the first level the scene's first frame, which loads it. Load frames are
// left out of the median, p99 and worst and reported on their own.
//
//   real_play [--seeds=1,2,3] [--levels=K] [benchmark flags]
//
// plays seed 1 over every level by default. It exits 1 when the bot fails to win a level, so a run that
// got stuck is not read as a figure.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <time.h>
#include <vector>

#include "Brackwater/Level.h"
#include "Brackwater/Manager/LevelManager.h"
#include "Brackwater/Manager/PrefsManager.h"
#include "Brackwater/RegisterTypes.h"
#include "CountedAllocations.h"
#include "Engine/App/FrameLoop.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Scene.h"
#include "Engine/Registry/EngineTypes.h"
#include "Engine/Services/Analytics.h"
#include "Engine/Services/AnalyticsClient.h"
#include "Engine/Services/PreferenceStore.h"
#include "Engine/Services/Prefs.h"
#include "ScratchFolder.h"
#include "Tarnfield/Autoplay/AutoplayBot.h"
#include "Tarnfield/RegisterTypes.h"

namespace {

using Clock = std::chrono::steady_clock;
using Brackwater::Manager::LevelManager;

constexpr int FramesPerSecond = 60;
// The level's first second: its load, the home screen coming in, first uses of pools and lists.
constexpr long FirstSecondFrames = FramesPerSecond;
// Game time a seed may take over all its levels before the run counts as stuck (the slowest climbs seen
// take some 30 minutes of game time over the twelve levels).
constexpr double MaximumGameSeconds = 4.0 * 3600.0;

double Micros(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::micro>(to - from).count();
}

// The processor time this thread has used, in microseconds: a frame's wall time less this is time it spent
// off the core (another program run in its place, the store's own thread, a wait on the disk).
double ThreadMicros() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) * 1e-3;
}

// Allocations so far by where they come from. The engine's recycling pools hold Bullet's and SQLite's, so
// those two are parts of `pools`.
struct Sources {
    long cpp = 0, navigation = 0, pools = 0, bullet = 0, sqlite = 0;

    static Sources Now() {
        return {Bench::CppAllocations(), Bench::NavigationAllocations(), Bench::PoolAllocations(),
                Bench::PhysicsAllocations(), Bench::StoreAllocations()};
    }
    Sources& operator+=(const Sources& o) {
        cpp += o.cpp, navigation += o.navigation, pools += o.pools, bullet += o.bullet, sqlite += o.sqlite;
        return *this;
    }
    Sources operator-(const Sources& o) const {
        return {cpp - o.cpp, navigation - o.navigation, pools - o.pools, bullet - o.bullet,
                sqlite - o.sqlite};
    }
};

// A frame that loaded a level: its time and what it allocated.
struct LoadFrame {
    double micros = 0;
    long allocations = 0;
};

// What the frames of one level came to, over every seed played.
struct LevelFigures {
    std::vector<double> frames; // the game's frame, load frames left out
    std::vector<double> cpu;    // the processor time of each of those frames
    std::vector<double> bot;    // the bot's decision before each frame
    long lateFrames = 0;        // frames after the level's first second, load frames included
    long lateAllocations = 0;
    Sources lateSources;
    long mostInAFrame = 0;
    long allocatingFrames = 0;
    long botAllocations = 0;
    std::vector<LoadFrame> restarts;
    std::vector<LoadFrame> switches;    // from the level before
    std::vector<LoadFrame> firstFrames; // the scene's first frame, which loads the first level
    int seedsWon = 0;
    int seedsPlayed = 0;

    void Merge(const LevelFigures& other) {
        frames.insert(frames.end(), other.frames.begin(), other.frames.end());
        cpu.insert(cpu.end(), other.cpu.begin(), other.cpu.end());
        bot.insert(bot.end(), other.bot.begin(), other.bot.end());
        lateFrames += other.lateFrames;
        lateAllocations += other.lateAllocations;
        lateSources += other.lateSources;
        mostInAFrame = std::max(mostInAFrame, other.mostInAFrame);
        allocatingFrames += other.allocatingFrames;
        botAllocations += other.botAllocations;
        restarts.insert(restarts.end(), other.restarts.begin(), other.restarts.end());
        switches.insert(switches.end(), other.switches.begin(), other.switches.end());
        firstFrames.insert(firstFrames.end(), other.firstFrames.begin(), other.firstFrames.end());
        seedsWon += other.seedsWon;
        seedsPlayed += other.seedsPlayed;
    }
};

struct Options {
    std::vector<uint32_t> seeds{1};
    int levels = 0; // 0: every level the level manager lists
};

// Takes --seeds and --levels out of the arguments, leaving the benchmark library's own.
bool TakeOptions(int& argc, char** argv, Options& options) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--seeds=")) {
            options.seeds.clear();
            std::string list(arg.substr(8));
            for (size_t start = 0; start <= list.size();) {
                size_t end = list.find(',', start);
                if (end == std::string::npos) end = list.size();
                const std::string seed = list.substr(start, end - start);
                char* rest = nullptr;
                const unsigned long value = std::strtoul(seed.c_str(), &rest, 10);
                if (seed.empty() || *rest) {
                    std::fprintf(stderr, "real_play: --seeds takes numbers split by commas, not %s\n",
                                 list.c_str());
                    return false;
                }
                options.seeds.push_back(static_cast<uint32_t>(value));
                start = end + 1;
            }
        } else if (arg.starts_with("--levels=")) {
            options.levels = std::atoi(argv[i] + 9);
            if (options.levels < 1) {
                std::fprintf(stderr, "real_play: --levels takes a count of at least 1\n");
                return false;
            }
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return true;
}

// One seed's game from a fresh data folder until the bot has won `levels` levels and the game has moved
// on (every level when 0), the figures added to `figures` by level number. False when the bot got stuck.
bool Play(const Engine::Template& sceneTemplate, uint32_t seed, int levels,
          std::map<int, LevelFigures>& figures) {
    ScratchFolder folder;
    // As the game starts: the seed, then the store and the analytics log on the data folder, then the scene.
    Engine::Random::Seed(seed);
    Engine::PreferenceStore store;
    store.Open(folder.Path());
    Engine::PreferenceStore* previousPrefs = Engine::Prefs::Install(&store);
    auto analytics = std::make_unique<Engine::AnalyticsClient>(folder.Path());
    Engine::AnalyticsClient* previousAnalytics = Engine::Analytics::Install(analytics.get());
    int errors = 0;
    Engine::Log::Capture previousCapture = Engine::Log::SetCapture([&errors](const Engine::LogEntry& entry) {
        if (entry.level == Engine::LogLevel::Error) ++errors;
    });

    bool won = false;
    {
        auto scene = std::make_unique<Engine::Scene>();
        scene->Load(sceneTemplate);
        // Headless runs mix the sound with no sink, as the game does.
        scene->GetSystem<Engine::Audio::AudioSystem>();
        if (levels == 0) levels = LevelManager::TotalLevelCount();
        Tarnfield::Autoplay::AutoplayBot bot;

        const float delta = 1.0f / FramesPerSecond;
        const long maximumFrames = static_cast<long>(MaximumGameSeconds * FramesPerSecond);
        std::map<int, LevelFigures> played;
        const Brackwater::Level* current = nullptr;
        int number = 0;
        long levelFrame = 0;
        for (long frame = 0; frame < maximumFrames; ++frame) {
            if (bot.LevelsCompleted() >= levels && bot.AtHome()) {
                won = true;
                break;
            }
            const long beforeBot = Bench::Allocations();
            const auto botStart = Clock::now();
            bot.BeforeFrame(*scene, delta);
            const auto frameStart = Clock::now();
            const long beforeFrame = Bench::Allocations();
            const Sources sourcesBefore = Sources::Now();
            const double cpuStart = ThreadMicros();
            Engine::FrameLoop::Frame(*scene, delta);
            const double cpuMicros = ThreadMicros() - cpuStart;
            const auto frameEnd = Clock::now();
            const long allocations = Bench::Allocations() - beforeFrame;
            const Sources sources = Sources::Now() - sourcesBefore;
            const double micros = Micros(frameStart, frameEnd);

            // A level is loaded when the level manager holds another instance after the frame; the old one
            // is still alive when the new one is built, so the two never share an address.
            const Brackwater::Level* now = LevelManager::CurrentLevel->Get();
            const bool loaded = now != current;
            if (loaded) {
                current = now;
                auto prefs = Brackwater::Manager::PrefsManager::Instance();
                const int loadedNumber = prefs ? prefs->GetLevelIndex() + 1 : 0;
                const bool restart = loadedNumber == number;
                number = loadedNumber;
                if (number > levels) continue; // the level after the last one asked for
                LevelFigures& level = played[number];
                if (restart) {
                    level.restarts.push_back({micros, allocations});
                } else {
                    (frame == 0 ? level.firstFrames : level.switches).push_back({micros, allocations});
                    levelFrame = 0;
                }
            }
            if (number < 1 || number > levels) continue;
            LevelFigures& level = played[number];
            level.bot.push_back(Micros(botStart, frameStart));
            level.botAllocations += beforeFrame - beforeBot;
            if (!loaded) {
                level.frames.push_back(micros);
                level.cpu.push_back(cpuMicros);
            }
            if (levelFrame++ >= FirstSecondFrames) {
                ++level.lateFrames;
                level.lateAllocations += allocations;
                level.lateSources += sources;
                level.mostInAFrame = std::max(level.mostInAFrame, allocations);
                if (allocations > 0) ++level.allocatingFrames;
            }
        }
        if (!won)
            std::fprintf(stderr, "real_play: seed %u: the bot won %d of %d levels; stuck: %s\n", seed,
                         bot.LevelsCompleted(), levels, bot.Whereabouts(*scene).c_str());
        for (auto& [n, level] : played) {
            level.seedsPlayed = 1;
            level.seedsWon = n <= bot.LevelsCompleted() ? 1 : 0;
            figures[n].Merge(level);
        }
        scene.reset();
    }
    Engine::Prefs::Commit();
    Engine::Log::SetCapture(previousCapture);
    Engine::Analytics::Install(previousAnalytics);
    analytics.reset();
    Engine::Prefs::Install(previousPrefs);
    store.Close();
    if (errors > 0) std::fprintf(stderr, "real_play: seed %u: the game logged %d errors\n", seed, errors);
    return won && errors == 0;
}

double Percentile(std::vector<double> values, int percent) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() * static_cast<size_t>(percent) / 100];
}

double Worst(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// The slowest load frame and the most any load frame allocated.
void ReportLoads(benchmark::State& state, const std::vector<LoadFrame>& loads, const std::string& name) {
    long most = 0;
    std::vector<double> times;
    for (const LoadFrame& load : loads) {
        most = std::max(most, load.allocations);
        times.push_back(load.micros);
    }
    state.counters[name + "_count"] = static_cast<double>(loads.size());
    state.counters[name + "_median_us"] = Percentile(times, 50);
    state.counters[name + "_worst_us"] = Worst(times);
    state.counters[name + "_allocs"] = static_cast<double>(most);
}

void Report(benchmark::State& state, const LevelFigures& level) {
    const double median = Percentile(level.frames, 50);
    // The Time column: the game's median frame.
    for (auto _ : state)
        state.SetIterationTime(median * 1e-6);
    state.counters["frames"] = static_cast<double>(level.frames.size());
    state.counters["median_us"] = median;
    double sum = 0;
    for (double us : level.frames)
        sum += us;
    state.counters["mean_us"] = sum / static_cast<double>(std::max<size_t>(1, level.frames.size()));
    state.counters["p99_us"] = Percentile(level.frames, 99);
    state.counters["worst_us"] = Worst(level.frames);
    state.counters["p99_cpu_us"] = Percentile(level.cpu, 99);
    state.counters["worst_cpu_us"] = Worst(level.cpu);
    state.counters["bot_median_us"] = Percentile(level.bot, 50);
    state.counters["bot_worst_us"] = Worst(level.bot);
    state.counters["bot_allocs/frame"] = static_cast<double>(level.botAllocations) /
                                         static_cast<double>(std::max<size_t>(1, level.bot.size()));
    state.counters["allocs/frame"] =
        static_cast<double>(level.lateAllocations) / static_cast<double>(std::max<long>(1, level.lateFrames));
    const double late = static_cast<double>(std::max<long>(1, level.lateFrames));
    state.counters["cpp_allocs/frame"] = static_cast<double>(level.lateSources.cpp) / late;
    state.counters["nav_allocs/frame"] = static_cast<double>(level.lateSources.navigation) / late;
    state.counters["pool_allocs/frame"] = static_cast<double>(level.lateSources.pools) / late;
    state.counters["bullet_allocs/frame"] = static_cast<double>(level.lateSources.bullet) / late;
    state.counters["sqlite_allocs/frame"] = static_cast<double>(level.lateSources.sqlite) / late;
    state.counters["most_allocs"] = static_cast<double>(level.mostInAFrame);
    state.counters["allocating_frames"] = static_cast<double>(level.allocatingFrames);
    ReportLoads(state, level.restarts, "restart");
    ReportLoads(state, level.switches, "switch");
    if (!level.firstFrames.empty()) ReportLoads(state, level.firstFrames, "first_frame");
    state.counters["seeds_won"] = level.seedsWon;
    state.counters["seeds"] = level.seedsPlayed;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!TakeOptions(argc, argv, options)) return 64;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 64;

    Engine::RegisterEngineTypes();
    Brackwater::RegisterTypes();
    Tarnfield::RegisterTypes();
    Engine::Log::SetEcho(false);
    Engine::ContentLoader loader(TARNFIELD_CONTENT_DIR);
    const auto sceneTemplate = loader.LoadScene("scene.json");

    // Every seed is played before any row is reported: a level's row holds the frames of all seeds.
    static std::map<int, LevelFigures> levels;
    static LevelFigures all;
    bool allWon = true;
    for (uint32_t seed : options.seeds) {
        std::fprintf(stderr, "real_play: playing seed %u\n", seed);
        allWon = Play(*sceneTemplate, seed, options.levels, levels) && allWon;
    }
    for (auto& [number, level] : levels) {
        all.Merge(level);
        benchmark::RegisterBenchmark(("RealPlay/Level-" + std::to_string(number)).c_str(),
                                     [&level = level](benchmark::State& state) { Report(state, level); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    all.firstFrames.clear(); // the first level's row has the scene's first frame
    all.seedsPlayed = static_cast<int>(options.seeds.size());
    all.seedsWon = allWon ? all.seedsPlayed : 0;
    benchmark::RegisterBenchmark("RealPlay/AllLevels", [](benchmark::State& state) { Report(state, all); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return allWon ? 0 : 1;
}
