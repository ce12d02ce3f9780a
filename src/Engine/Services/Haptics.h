// Haptic feedback the game asks for. A backend, when one is set, turns a request into something felt: a
// phone's vibration in a browser build. The desktop build has no haptics device and sets none. Requests are
// recorded only while a test or tool keeps a record (ClearRecord starts one); a real run keeps none, so
// nothing grows with every shot.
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
    // Records the request while a record is kept, then passes it to the backend if there is one. A backend
    // that throws is logged once; haptics never interrupt the caller.
    static void Play(HapticKind kind);

    // Every kind played since the last ClearRecord, oldest first; empty while no record is kept.
    static const std::vector<HapticKind>& Played();
    // Starts an empty record: every kind played from now on is kept in it, until StopRecord.
    static void ClearRecord();
    // Drops the record and keeps none from now on, as in a run that never asked for one.
    static void StopRecord();

    // The player's vibration switch: while off, requests are still recorded but none reaches the backend.
    static void SetDeviceEnabled(bool enabled);
    static bool DeviceEnabled();

    // Replaces the backend (empty function: none) and returns the previous one.
    using Backend = std::function<void(HapticKind)>;
    static Backend SetBackend(Backend backend);
};

} // namespace Engine
