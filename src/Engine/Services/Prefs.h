// The preferences the game reads and writes, by key: a static front for the preference store the app (or
// the test harness) installs. Without one, a process-wide store kept in memory serves, so no caller crashes.
#pragma once

#include <cstdint>
#include <string_view>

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

    // Makes `store` the current one (nullptr: back to the in-memory fallback) and returns the one installed
    // before (nullptr when it was the fallback). The caller keeps ownership and must uninstall it before
    // destroying it.
    static PreferenceStore* Install(PreferenceStore* store);
    // The installed store, or the in-memory fallback.
    static PreferenceStore& Current();
};

} // namespace Engine
