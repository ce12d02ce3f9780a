// A preference store opened in a benchmark's scratch folder and filled as the game's would be: a few dozen
// keys, of which a frame changes one.
#pragma once

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>

#include "Engine/Services/PreferenceStore.h"

// False, with the benchmark marked as skipped, when the store cannot be opened.
inline bool OpenRealisticStore(Engine::PreferenceStore& store, const std::filesystem::path& folder,
                               benchmark::State& state) {
    if (!store.Open(folder)) {
        state.SkipWithError("cannot open the store");
        return false;
    }
    for (int i = 0; i < 50; ++i)
        store.SetInt("key" + std::to_string(i), i);
    store.Commit();
    return true;
}
