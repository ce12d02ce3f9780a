// How long a phone vibrates for each haptic cue, where the only control a browser gives is a duration:
// short ticks for selections, longer pulses as impacts get heavier and as notifications get graver.
#pragma once

#include "Engine/Services/Haptics.h"

namespace Engine {

class Vibration {
public:
    // Milliseconds of vibration for `kind`; 0 for a value that names no kind.
    static int Milliseconds(HapticKind kind);
};

} // namespace Engine
