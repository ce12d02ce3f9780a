/*
 * Maps a haptic cue to a fixed pulse length, from 8 to 60 milliseconds.
 */
#include "Engine/Services/Vibration.h"

namespace Engine {

int Vibration::Milliseconds(HapticKind kind) {
    switch (kind) {
    case HapticKind::Selection:
        return 8;
    case HapticKind::LightImpact:
        return 12;
    case HapticKind::SoftImpact:
        return 15;
    case HapticKind::MediumImpact:
        return 20;
    case HapticKind::RigidImpact:
        return 25;
    case HapticKind::Success:
        return 30;
    case HapticKind::HeavyImpact:
        return 35;
    case HapticKind::Warning:
        return 40;
    case HapticKind::Failure:
        return 60;
    }
    // There is no default case, so a compiler that checks enum switches can report a kind without
    // a duration.
    return 0;
}

} // namespace Engine
