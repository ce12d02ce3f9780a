// The desktop platform: an SDL2 window with a GL ES 3 context, the mouse and the first finger of a touch
// screen as the one pointer, and SDL's clock. No haptics device is opened: the desktop has none we use.
#pragma once

#include <cstdint>

#include "Engine/Platform/Platform.h"

struct SDL_Window;

namespace Engine {

class SdlPlatform : public Platform {
public:
    SdlPlatform() = default;
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    bool Open(const WindowOptions& options, std::string& error) override;
    void Close() override;
    void PollEvents(std::vector<PlatformEvent>& out) override;
    void SwapBuffers() override;
    int DrawableWidth() const override { return _drawableWidth; }
    int DrawableHeight() const override { return _drawableHeight; }
    double Seconds() const override;
    void Sleep(double seconds) override;
    const char* Name() const override { return "sdl"; }

private:
    void UpdateSizes();
    // Window coordinates (y down) to drawable pixels (y up).
    PlatformEvent FromWindow(PlatformEvent::Kind kind, float x, float y) const;

    SDL_Window* _window = nullptr;
    void* _context = nullptr; // SDL_GLContext
    bool _videoStarted = false;
    int _windowWidth = 0, _windowHeight = 0;
    int _drawableWidth = 0, _drawableHeight = 0;
    // The finger that acts as the pointer while it is down; others are ignored until it lifts.
    std::int64_t _finger = 0;
    bool _fingerDown = false;
    bool _mouseDown = false;
};

} // namespace Engine
