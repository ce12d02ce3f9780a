// Cost of the preference store's end-of-frame commit: one changed key (a real transaction) and the common
// case of nothing changed, which must stay free.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "CountedAllocations.h"
#include "Engine/Services/PreferenceStore.h"
#include "RealisticStore.h"
#include "ScratchFolder.h"

namespace {

void CommitOneChangedKey(benchmark::State& state) {
    ScratchFolder folder;
    Engine::PreferenceStore store;
    if (!OpenRealisticStore(store, folder.Path(), state)) return;
    int32_t value = 0;
    for (int warm = 0; warm < 100; ++warm) {
        store.SetInt("key7", ++value);
        store.Commit();
    }
    const long before = Bench::Allocations();
    for (auto _ : state) {
        store.SetInt("key7", ++value);
        benchmark::DoNotOptimize(store.Commit());
    }
    // C++ allocations and SQLite's own that reached the system heap.
    const long after = Bench::Allocations();
    state.counters["heap_allocations_per_commit"] =
        static_cast<double>(after - before) / static_cast<double>(state.iterations());
}
BENCHMARK(CommitOneChangedKey);

void CommitNothingPending(benchmark::State& state) {
    ScratchFolder folder;
    Engine::PreferenceStore store;
    if (!store.Open(folder.Path())) {
        state.SkipWithError("cannot open the store");
        return;
    }
    store.SetInt("coins", 10);
    store.Commit();
    for (auto _ : state)
        benchmark::DoNotOptimize(store.Commit());
}
BENCHMARK(CommitNothingPending);

} // namespace

BENCHMARK_MAIN();
