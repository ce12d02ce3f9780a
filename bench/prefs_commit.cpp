// Cost of the preference store's end-of-frame commit: one changed key (a real transaction) and the common
// case of nothing changed, which must stay free.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Engine/Services/PreferenceStore.h"

namespace {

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
