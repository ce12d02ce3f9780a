// The browser platform: a WebGL 2 context on the page's canvas (#canvas) sized to its CSS box times the
// device pixel ratio, the mouse and the first finger of a touch as the one pointer, and the page's
// visibility and focus. Built into the web build only; the page's own frame callback drives the driver.
#pragma once

#include <vector>

#include "Engine/Platform/Platform.h"

namespace Engine {

class BrowserPlatform : public Platform {
public:
    // The canvas the page gives the game.
    static constexpr const char* Canvas = "#canvas";

    // Sends the engine log to the browser's console by level: info lines to console.log, warnings to
    // console.warn, errors to console.error. (Emscripten shows all of stderr as errors.)
    static void SendLogToConsole();

    BrowserPlatform() = default;
    ~BrowserPlatform() override;
    BrowserPlatform(const BrowserPlatform&) = delete;
    BrowserPlatform& operator=(const BrowserPlatform&) = delete;

    // The options do not apply: the page lays out the canvas, and its frame callback follows the display.
    bool Open(const WindowOptions& options, std::string& error) override;
    void Close() override;
    void PollEvents(std::vector<PlatformEvent>& out) override;
    // The browser shows the canvas when the frame callback returns; nothing to do here.
    void SwapBuffers() override {}
    int DrawableWidth() const override { return _drawableWidth; }
    int DrawableHeight() const override { return _drawableHeight; }
    // Read from the page's CSS safe-area insets.
    ScreenInsets SafeInsets() const override { return _insets; }
    double Seconds() const override;
    // The page's one thread must not block: pacing is the browser's frame callback.
    void Sleep(double) override {}
    const char* Name() const override { return "browser"; }

    // Callbacks of the page's events; they queue what the next poll hands out.
    void OnPointer(PlatformEvent::Kind kind, double cssX, double cssY);
    void OnTouch(int eventType, int count, const long* ids, const long* xs, const long* ys,
                 const bool* changed);
    void OnMouse(int eventType, int button, double cssX, double cssY);
    void OnHidden(bool hidden);
    void OnFocus(bool focused);
    void SizeChanged() { _checkSize = true; }

private:
    // Reads the canvas's CSS size and the pixel ratio, sizes its drawing buffer to match, reads the page's
    // safe-area insets after a resize, and queues a Resized event when the drawable size or the insets
    // changed.
    void UpdateSize(bool queueEvent);

    int _context = 0; // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    bool _listening = false;
    double _cssWidth = 0, _cssHeight = 0;
    int _drawableWidth = 0, _drawableHeight = 0;
    ScreenInsets _insets;
    bool _checkSize = false;
    std::vector<PlatformEvent> _queue;
    // The finger that acts as the pointer while it is down; others are ignored until it lifts.
    long _finger = 0;
    bool _fingerDown = false;
    bool _mouseDown = false;
    bool _hidden = false;
    bool _blurred = false;
};

} // namespace Engine
