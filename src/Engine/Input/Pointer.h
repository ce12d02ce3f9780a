// The state of the one pointer the game reads: a finger on a phone, the left mouse button on a desktop.
// The window (or a test) feeds it once per frame, before Scene::Advance.
//
// Positions are screen pixels with the origin at the bottom-left corner and y pointing up, the same space
// the screen interface lays out in. A window that reports y downwards flips it before feeding.
#pragma once

#include <vector>

#include "Engine/Math/Types.h"

namespace Engine {

class PointerListener;

class Pointer {
public:
    // The state for the coming frame. Down and Up are edges against the previous feed; they hold until the
    // next frame starts, so a frame that is run without a feed sees no edge.
    static void Feed(bool pressed, Vector2 position);

    // Went down with the latest feed.
    static bool Down();
    // Is down (the press frame included).
    static bool Held();
    // Went up with the latest feed.
    static bool Up();
    // Where the pointer is; after a release, where it was lifted.
    static Vector2 Position();
    // Where the current (or last) press began.
    static Vector2 PressPosition();

    // Listeners hear every feed at once. They are not owned and must remove themselves before they die.
    static void AddListener(PointerListener& listener);
    static void RemoveListener(PointerListener& listener);
};

} // namespace Engine
