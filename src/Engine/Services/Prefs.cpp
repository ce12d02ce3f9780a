#include "Engine/Services/Prefs.h"

#include <set>

namespace Engine {

namespace {

PreferenceStore*& InstalledSlot() {
    static PreferenceStore* installed = nullptr;
    return installed;
}

// Built on first use and kept until exit; values set here are not carried over to a store
// installed later.
PreferenceStore& Fallback() {
    static PreferenceStore store;
    return store;
}

// What Prefs has been told to set, for CommitCount and KeysSet.
struct SetRecord {
    std::vector<std::string> keys;
    std::set<std::string, std::less<>> known; // the same keys, to look up without allocating
    bool setSinceCommit = false;
    uint64_t commits = 0;
};

SetRecord& Record() {
    static SetRecord record;
    return record;
}

} // namespace

int32_t Prefs::GetInt(std::string_view key, int32_t defaultValue) {
    return Current().GetInt(key, defaultValue);
}

void Prefs::SetInt(std::string_view key, int32_t value) {
    Current().SetInt(key, value);
    SetRecord& record = Record();
    record.setSinceCommit = true;
    if (record.known.find(key) == record.known.end()) {
        record.known.emplace(key);
        record.keys.emplace_back(key);
    }
}

bool Prefs::HasKey(std::string_view key) {
    return Current().HasKey(key);
}

bool Prefs::Commit() {
    SetRecord& record = Record();
    if (record.setSinceCommit) {
        record.setSinceCommit = false;
        ++record.commits;
    }
    return Current().Commit();
}

void Prefs::Checkpoint() {
    Current().RequestCheckpoint();
}

uint64_t Prefs::CommitCount() {
    return Record().commits;
}

const std::vector<std::string>& Prefs::KeysSet() {
    return Record().keys;
}

PreferenceStore* Prefs::Install(PreferenceStore* store) {
    // Read before the slot is overwritten, so the caller can put the earlier store back.
    PreferenceStore* previous = InstalledSlot();
    InstalledSlot() = store;
    return previous;
}

PreferenceStore& Prefs::Current() {
    PreferenceStore* installed = InstalledSlot();
    return installed ? *installed : Fallback();
}

} // namespace Engine
