// The one interface between the engine and the machine it runs on: a window with a GL ES 3 context, its
// events, and a clock. The SDL implementation is the only code that includes SDL; a browser implementation
// stands beside it. The windowed driver (Engine/App) owns the frame loop and talks to the platform only
// through this.
#pragma once

#include <string>
#include <vector>

#include "Engine/Core/Screen.h"

namespace Engine {

struct WindowOptions {
    std::string title = "Tarnfield";
    int width = 540; // window size in screen coordinates (not pixels on a high-DPI display)
    int height = 960;
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;
};

// What happened since the last poll, in the order it happened. Positions are in drawable pixels with the
// origin at the bottom left: the platform flips y and scales from window coordinates on a high-DPI display,
// and the driver moves them into the game's view (Engine/Core/Screen.h).
struct PlatformEvent {
    enum class Kind {
        PointerDown, // a mouse button or the first finger went down
        PointerMove, // the held pointer (or the hovering mouse) moved
        PointerUp,   // released
        Resized,     // the drawable size (or its safe insets) changed: width and height hold the new size
        FocusLost,   // the window went to the background (or was minimised)
        FocusGained,
        Quit, // the window was closed or the process was asked to end
    };
    Kind kind = Kind::PointerMove;
    float x = 0.0f;
    float y = 0.0f;
    int width = 0;
    int height = 0;
};

class Platform {
public:
    virtual ~Platform() = default;

    // Opens the window and makes its GL ES 3 context current on this thread. False, with `error` set, when
    // no window or context could be made (no display, no GL ES 3).
    virtual bool Open(const WindowOptions& options, std::string& error) = 0;
    virtual void Close() = 0;

    // Appends the events that arrived since the last call to `out` (not cleared first).
    virtual void PollEvents(std::vector<PlatformEvent>& out) = 0;
    // Shows the frame drawn since the last swap; waits for the display when vsync is on.
    virtual void SwapBuffers() = 0;

    // The size of the drawable area in pixels.
    virtual int DrawableWidth() const = 0;
    virtual int DrawableHeight() const = 0;
    // The drawable area's edges that a phone's notch, corners or home bar cover, in pixels; a change comes
    // with a Resized event. A desktop window has none.
    virtual ScreenInsets SafeInsets() const { return {}; }

    // A monotonic clock in seconds, for frame pacing and frame-time figures (never game time).
    virtual double Seconds() const = 0;
    // Sleeps about `seconds`; the driver uses it to hold a frame rate below the display's.
    virtual void Sleep(double seconds) = 0;

    virtual const char* Name() const = 0;
};

} // namespace Engine
