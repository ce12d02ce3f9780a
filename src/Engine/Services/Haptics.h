// Haptic feedback the game asks for. Every request is recorded (tests read the record); a backend, when
// one is set, turns it into something felt: a phone's vibration in a browser build. The desktop build has
// no haptics device and sets none.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace Engine {

enum class HapticKind {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact
};

// The kind's name as written here ("LightImpact"), for log lines.
std::string_view HapticKindName(HapticKind kind);

class Haptics {
public:
    // Records the request, then passes it to the backend if there is one. A backend that throws is logged
    // once; haptics never interrupt the caller.
    static void Play(HapticKind kind);

    // Every kind played since the last ClearRecord, oldest first.
    static const std::vector<HapticKind>& Played();
    static void ClearRecord();

    // Replaces the backend (empty function: none) and returns the previous one.
    using Backend = std::function<void(HapticKind)>;
    static Backend SetBackend(Backend backend);
};

} // namespace Engine
