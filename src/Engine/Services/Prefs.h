// The preferences the game reads and writes, by key: a static front for the preference store the app (or
// the test harness) installs. Without one, a process-wide store kept in memory serves, so no caller crashes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Services/PreferenceStore.h"

namespace Engine {

class Prefs {
public:
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static void SetInt(std::string_view key, int32_t value);
    static bool HasKey(std::string_view key);
    // Saves what is pending in the current store; the frame loop calls it at each frame end and at exit.
    static bool Commit();
    // Asks the current store to move its saved changes from its log into its file, off the frame (see
    // PreferenceStore::RequestCheckpoint); for moments such as a level load. Returns at once.
    static void Checkpoint();

    // How many commits carried values set since the commit before (whether the store saved them or not):
    // whoever keeps a copy of the values elsewhere, as the browser page does, refreshes it when this moves.
    // Neither file times nor the store's files tell: a file system may keep whole seconds only.
    static uint64_t CommitCount();
    // Every key set through Prefs in this process, in the order first set; with GetInt, what such a copy
    // holds.
    static const std::vector<std::string>& KeysSet();

    // Makes `store` the current one (nullptr: back to the in-memory fallback) and returns the one installed
    // before (nullptr when it was the fallback). The caller keeps ownership and must uninstall it before
    // destroying it.
    static PreferenceStore* Install(PreferenceStore* store);
    // The installed store, or the in-memory fallback.
    static PreferenceStore& Current();
};

} // namespace Engine
