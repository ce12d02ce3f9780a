// The table of the game's vibration cues: gameplay names the cue, and this one place maps each cue to a
// haptic kind, so the feel of the game is tuned here. Each cue is one single-shot play of its kind on the
// default device, with no fall-back to a plain vibration where the device has no haptics.
#pragma once

namespace Brackwater::Manager {

class HapticManager {
public:
    static void Shop();       // the shop panel opens
    static void Selection();  // a button press; the pointer enters a weapon wheel button
    static void Collect();    // an ammunition or health box is picked up
    static void Fire();       // a shot is fired
    static void Finish();     // the finish area opens
    static void Explosion();  // a barrel explodes
    static void Detected();   // an enemy detects the player
    static void TakeDamage(); // the player takes damage
};

} // namespace Brackwater::Manager
