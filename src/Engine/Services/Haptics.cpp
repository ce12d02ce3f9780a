#include "Engine/Services/Haptics.h"

#include <exception>
#include <string>

#include "Engine/Core/Log.h"

namespace Engine {

namespace {

struct HapticsState {
    std::vector<HapticKind> played;
    bool recording = false; // a test or tool asked for a record
    Haptics::Backend backend;
    bool backendFailed = false; // a backend error has been logged
    bool deviceEnabled = true;  // the player's vibration switch
};

HapticsState& State() {
    static HapticsState state;
    return state;
}

} // namespace

std::string_view HapticKindName(HapticKind kind) {
    switch (kind) {
    case HapticKind::Selection:
        return "Selection";
    case HapticKind::Success:
        return "Success";
    case HapticKind::Warning:
        return "Warning";
    case HapticKind::Failure:
        return "Failure";
    case HapticKind::LightImpact:
        return "LightImpact";
    case HapticKind::MediumImpact:
        return "MediumImpact";
    case HapticKind::HeavyImpact:
        return "HeavyImpact";
    case HapticKind::RigidImpact:
        return "RigidImpact";
    case HapticKind::SoftImpact:
        return "SoftImpact";
    }
    // Reached only by a value cast from outside the enumerators.
    return "Unknown";
}

void Haptics::Play(HapticKind kind) {
    HapticsState& state = State();
    if (state.recording) state.played.push_back(kind);
    if (!state.backend || !state.deviceEnabled) return;
    try {
        state.backend(kind);
    } catch (const std::exception& error) {
        if (!state.backendFailed)
            Log::Error("The haptics backend failed playing " + std::string(HapticKindName(kind)) + ": " +
                       error.what());
        state.backendFailed = true;
    } catch (...) {
        if (!state.backendFailed)
            Log::Error("The haptics backend failed playing " + std::string(HapticKindName(kind)) + ".");
        state.backendFailed = true;
    }
}

const std::vector<HapticKind>& Haptics::Played() {
    // This is the live record, not a copy: a later Play may reallocate it and invalidate
    // iterators, and ClearRecord empties it.
    return State().played;
}

void Haptics::ClearRecord() {
    HapticsState& state = State();
    state.played.clear();
    state.recording = true;
}

void Haptics::StopRecord() {
    HapticsState& state = State();
    state.recording = false;
    std::vector<HapticKind>().swap(state.played);
}

Haptics::Backend Haptics::SetBackend(Backend backend) {
    HapticsState& state = State();
    Backend previous = std::move(state.backend);
    state.backend = std::move(backend);
    // A new backend starts with a clean flag, so its own first failure is logged even if the
    // previous one had failed.
    state.backendFailed = false;
    return previous;
}

void Haptics::SetDeviceEnabled(bool enabled) {
    State().deviceEnabled = enabled;
}

bool Haptics::DeviceEnabled() {
    return State().deviceEnabled;
}

} // namespace Engine
