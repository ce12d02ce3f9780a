// Cost of the preference store's end-of-frame commit: one changed key (a real transaction) and the common
// case of nothing changed, which must stay free.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Engine/Services/PreferenceStore.h"
#include "ScratchFolder.h"

namespace {

void CommitOneChangedKey(benchmark::State& state) {
    ScratchFolder folder;
    Engine::PreferenceStore store;
    if (!store.Open(folder.Path())) {
        state.SkipWithError("cannot open the store");
        return;
    }
    // A realistic store: a few dozen keys, of which a frame changes one.
    for (int i = 0; i < 50; ++i)
        store.SetInt("key" + std::to_string(i), i);
    store.Commit();
    int32_t value = 0;
    for (auto _ : state) {
        store.SetInt("key7", ++value);
        benchmark::DoNotOptimize(store.Commit());
    }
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
