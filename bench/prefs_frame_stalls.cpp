// Frame-to-frame steadiness of the preference store: 20,000 frames that each save one changed key, with the
// worst frame's commit reported next to the median one and the largest size the write-ahead log reached. A
// commit that does the log's checkpoint (copying it into the database and syncing) shows as a worst frame
// far above the median; a log that is never copied back shows as a largest log that grows with the frames.
// The frames come one a millisecond, as a game at a thousand frames per second would commit (sixteen times
// as often as at 60), and, for the commit alone, back to back.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "Engine/Services/PreferenceStore.h"
#include "RealisticStore.h"
#include "ScratchFolder.h"

namespace {

constexpr int Frames = 20000;
constexpr auto FrameStep = std::chrono::milliseconds(1);

// The frame times' median, 99th percentile and worst, and how many frames took over twice the median.
struct FrameSummary {
    double median = 0;
    double p99 = 0;
    double worst = 0;
    double overTwiceMedian = 0;
    double largestLogKiB = 0;

    void Add(std::vector<double> micros) {
        std::sort(micros.begin(), micros.end());
        double m = micros[micros.size() / 2];
        median = std::max(median, m);
        p99 = std::max(p99, micros[micros.size() * 99 / 100]);
        worst = std::max(worst, micros.back());
        overTwiceMedian = static_cast<double>(
            std::count_if(micros.begin(), micros.end(), [&](double us) { return us > 2 * m; }));
    }
    void Report(benchmark::State& state) const {
        state.counters["median_us"] = median;
        state.counters["p99_us"] = p99;
        state.counters["worst_us"] = worst;
        state.counters["worst_over_median"] = median > 0 ? worst / median : 0;
        state.counters["frames_over_2x_median"] = overTwiceMedian;
        state.counters["largest_log_kib"] = largestLogKiB;
    }
};

template <typename Work> double Micros(Work&& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - start).count();
}

// The size of the store's write-ahead log on disk; 0 while there is none.
double LogKiB(const std::filesystem::path& database) {
    std::error_code error;
    auto bytes = std::filesystem::file_size(database.string() + "-wal", error);
    return error ? 0.0 : static_cast<double>(bytes) / 1024.0;
}

// `paced`: each frame starts a FrameStep after the one before; otherwise the next commit follows at once.
void SaveFrames(benchmark::State& state, bool paced) {
    std::vector<double> micros(Frames);
    FrameSummary summary;
    for (auto _ : state) {
        ScratchFolder folder;
        Engine::PreferenceStore store;
        if (!OpenRealisticStore(store, folder.Path(), state)) return;
        const std::filesystem::path database = store.DatabasePath();
        auto frameStart = std::chrono::steady_clock::now();
        for (int frame = 0; frame < Frames; ++frame) {
            store.SetInt("key7", frame + 1);
            micros[static_cast<std::size_t>(frame)] =
                Micros([&] { benchmark::DoNotOptimize(store.Commit()); });
            summary.largestLogKiB = std::max(summary.largestLogKiB, LogKiB(database));
            if (paced) {
                frameStart += FrameStep;
                std::this_thread::sleep_until(frameStart);
            }
        }
        summary.Add(micros);
    }
    summary.Report(state);
}

void SavingFrames(benchmark::State& state) {
    SaveFrames(state, true);
}

void BackToBackSavingFrames(benchmark::State& state) {
    SaveFrames(state, false);
}

// The machine's own floor for the figures above: the same 20,000 frames of fixed work (hashing a page, about
// as long as a saving frame) with no I/O. Its worst frame over its median is what preemption and
// interrupts alone give; a saving frame cannot be steadier than that.
void SteadyWorkFrames(benchmark::State& state) {
    std::vector<double> micros(Frames);
    std::vector<unsigned char> page(4096);
    FrameSummary summary;
    uint32_t hash = 2166136261u;
    for (auto _ : state) {
        for (int frame = 0; frame < Frames; ++frame) {
            micros[static_cast<std::size_t>(frame)] = Micros([&] {
                for (int round = 0; round < 4; ++round)
                    for (unsigned char byte : page)
                        hash = (hash ^ byte) * 16777619u;
                benchmark::DoNotOptimize(hash);
            });
            page[static_cast<std::size_t>(frame) % page.size()] ^= static_cast<unsigned char>(hash);
        }
        summary.Add(micros);
    }
    summary.Report(state);
}
BENCHMARK(SteadyWorkFrames)
    ->Iterations(1)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// scripts/bench asks for several runs (--benchmark_repetitions), since one preempted frame on a busy machine
// can set the worst of a single run; the paced one takes 20 s a run.
BENCHMARK(SavingFrames)->Iterations(1)->DisplayAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BackToBackSavingFrames)->Iterations(1)->DisplayAggregatesOnly(true)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
