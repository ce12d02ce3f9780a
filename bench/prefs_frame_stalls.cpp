// Frame-to-frame steadiness of the preference store: 3000 frames that each save one changed key, with the
// worst frame's commit reported next to the median one. A commit that does the write-ahead log's
// checkpoint (copying it into the database and syncing) shows as a worst frame far above the median.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Services/PreferenceStore.h"

namespace {

constexpr int Frames = 3000;

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnfield-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) _path = pattern;
    }
    ~ScratchFolder() {
        std::error_code error;
        if (!_path.empty()) std::filesystem::remove_all(_path, error);
    }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

void SavingFrames(benchmark::State& state) {
    std::vector<double> micros(Frames);
    double worst = 0;
    double median = 0;
    double p99 = 0;
    for (auto _ : state) {
        ScratchFolder folder;
        Engine::PreferenceStore store;
        if (!store.Open(folder.Path())) {
            state.SkipWithError("cannot open the store");
            return;
        }
        for (int i = 0; i < 50; ++i)
            store.SetInt("key" + std::to_string(i), i);
        store.Commit();
        for (int frame = 0; frame < Frames; ++frame) {
            store.SetInt("key7", frame + 1);
            auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(store.Commit());
            auto end = std::chrono::steady_clock::now();
            micros[static_cast<std::size_t>(frame)] =
                std::chrono::duration<double, std::micro>(end - start).count();
        }
        std::vector<double> sorted = micros;
        std::sort(sorted.begin(), sorted.end());
        median = std::max(median, sorted[sorted.size() / 2]);
        worst = std::max(worst, sorted.back());
        p99 = std::max(p99, sorted[sorted.size() * 99 / 100]);
        state.counters["frames_over_2x_median"] = static_cast<double>(std::count_if(
            micros.begin(), micros.end(), [&](double us) { return us > 2 * sorted[sorted.size() / 2]; }));
    }
    state.counters["median_us"] = median;
    state.counters["p99_us"] = p99;
    state.counters["worst_us"] = worst;
    state.counters["worst_over_median"] = median > 0 ? worst / median : 0;
}
// Several runs, since one preempted frame on a busy machine can set the worst of a single run.
BENCHMARK(SavingFrames)
    ->Iterations(1)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
