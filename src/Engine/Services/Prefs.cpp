#include "Engine/Services/Prefs.h"

namespace Engine {

namespace {

PreferenceStore*& InstalledSlot() {
    static PreferenceStore* installed = nullptr;
    return installed;
}

PreferenceStore& Fallback() {
    static PreferenceStore store;
    return store;
}

} // namespace

int32_t Prefs::GetInt(std::string_view key, int32_t defaultValue) {
    return Current().GetInt(key, defaultValue);
}

void Prefs::SetInt(std::string_view key, int32_t value) {
    Current().SetInt(key, value);
}

bool Prefs::HasKey(std::string_view key) {
    return Current().HasKey(key);
}

bool Prefs::Commit() {
    return Current().Commit();
}

void Prefs::Checkpoint() {
    Current().RequestCheckpoint();
}

PreferenceStore* Prefs::Install(PreferenceStore* store) {
    PreferenceStore* previous = InstalledSlot();
    InstalledSlot() = store;
    return previous;
}

PreferenceStore& Prefs::Current() {
    PreferenceStore* installed = InstalledSlot();
    return installed ? *installed : Fallback();
}

} // namespace Engine
