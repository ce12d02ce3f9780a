// Frame-to-frame steadiness of the preference store: 3000 frames that each save one changed key, with the
// worst frame's commit reported next to the median one. A commit that does the write-ahead log's
// checkpoint (copying it into the database and syncing) shows as a worst frame far above the median.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Services/PreferenceStore.h"
#include "RealisticStore.h"
#include "ScratchFolder.h"

namespace {

constexpr int Frames = 3000;

// The frame times' median, 99th percentile and worst, and how many frames took over twice the median.
struct FrameSummary {
    double median = 0;
    double p99 = 0;
    double worst = 0;
    double overTwiceMedian = 0;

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
    }
};

template <typename Work> double Micros(Work&& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - start).count();
}

void SavingFrames(benchmark::State& state) {
    std::vector<double> micros(Frames);
    FrameSummary summary;
    for (auto _ : state) {
        ScratchFolder folder;
        Engine::PreferenceStore store;
        if (!OpenRealisticStore(store, folder.Path(), state)) return;
        for (int frame = 0; frame < Frames; ++frame) {
            store.SetInt("key7", frame + 1);
            micros[static_cast<std::size_t>(frame)] =
                Micros([&] { benchmark::DoNotOptimize(store.Commit()); });
        }
        summary.Add(micros);
    }
    summary.Report(state);
}

// The machine's own floor for the figures above: the same 3000 frames of fixed work (hashing a page, about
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

// Several runs, since one preempted frame on a busy machine can set the worst of a single run.
BENCHMARK(SavingFrames)
    ->Iterations(1)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
