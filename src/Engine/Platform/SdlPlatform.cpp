#include "Engine/Platform/SdlPlatform.h"

#include <SDL.h>
#include <string>

namespace Engine {

SdlPlatform::~SdlPlatform() {
    Close();
}

bool SdlPlatform::Open(const WindowOptions& options, std::string& error) {
    Close();
    // SDL turns SIGINT and SIGTERM into a quit event (its default), so an interrupted run still commits.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    _videoStarted = true;
    // Without a display SDL falls back to its offscreen driver, which would run a game nobody sees. That
    // is kept for whoever asks for it by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && *asked)) {
        error = "no display to open a window on (set DISPLAY, or SDL_VIDEODRIVER=offscreen to run unseen)";
        Close();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // A touch screen feeds the pointer itself; without these SDL would also make mouse events from touches
    // and touches from the mouse. Both kinds are still filtered below, for SDL versions that ignore them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height, flags);
    if (!_window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        Close();
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        error = std::string("cannot create a GL ES 3.0 context: ") + SDL_GetError();
        Close();
        return false;
    }
    if (SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context)) != 0) {
        error = std::string("cannot make the GL ES context current: ") + SDL_GetError();
        Close();
        return false;
    }
    // Adaptive vsync first; a driver without it gets plain vsync. Vsync off is honoured as asked.
    if (options.vsync) {
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    UpdateSizes();
    return true;
}

void SdlPlatform::Close() {
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    _context = nullptr;
    if (_window) SDL_DestroyWindow(_window);
    _window = nullptr;
    // The whole of SDL, not just its video part: SDL_Quit also lets go of the session bus connection SDL
    // opened on the way. Nothing else in the process uses SDL.
    if (_videoStarted) SDL_Quit();
    _videoStarted = false;
    _fingerDown = _mouseDown = false;
}

void SdlPlatform::UpdateSizes() {
    SDL_GetWindowSize(_window, &_windowWidth, &_windowHeight);
    SDL_GL_GetDrawableSize(_window, &_drawableWidth, &_drawableHeight);
}

PlatformEvent SdlPlatform::FromWindow(PlatformEvent::Kind kind, float x, float y) const {
    const float scaleX = _windowWidth > 0 ? static_cast<float>(_drawableWidth) / _windowWidth : 1.0f;
    const float scaleY = _windowHeight > 0 ? static_cast<float>(_drawableHeight) / _windowHeight : 1.0f;
    PlatformEvent e;
    e.kind = kind;
    e.x = x * scaleX;
    e.y = static_cast<float>(_drawableHeight) - y * scaleY;
    return e;
}

void SdlPlatform::PollEvents(std::vector<PlatformEvent>& out) {
    using Kind = PlatformEvent::Kind;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            out.push_back({.kind = Kind::Quit});
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED: {
                UpdateSizes();
                PlatformEvent e{.kind = Kind::Resized};
                e.width = _drawableWidth;
                e.height = _drawableHeight;
                out.push_back(e);
                break;
            }
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
                out.push_back({.kind = Kind::FocusLost});
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED:
                out.push_back({.kind = Kind::FocusGained});
                break;
            default:
                break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Mouse events SDL made up from a touch would press the pointer a second time.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (down == _mouseDown || _fingerDown) break;
            _mouseDown = down;
            out.push_back(FromWindow(down ? Kind::PointerDown : Kind::PointerUp,
                                     static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            break;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || _fingerDown) break;
            out.push_back(FromWindow(Kind::PointerMove, static_cast<float>(event.motion.x),
                                     static_cast<float>(event.motion.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Touches SDL made up from the mouse are the mouse's own events again.
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID || _mouseDown) break;
            const auto finger = static_cast<std::int64_t>(event.tfinger.fingerId);
            Kind kind = Kind::PointerMove;
            if (event.type == SDL_FINGERDOWN) {
                if (_fingerDown) break; // a second finger: the pointer stays with the first
                _fingerDown = true;
                _finger = finger;
                kind = Kind::PointerDown;
            } else {
                if (!_fingerDown || finger != _finger) break;
                if (event.type == SDL_FINGERUP) {
                    _fingerDown = false;
                    kind = Kind::PointerUp;
                }
            }
            // Finger positions are fractions of the window.
            PlatformEvent e{.kind = kind};
            e.x = event.tfinger.x * static_cast<float>(_drawableWidth);
            e.y = (1.0f - event.tfinger.y) * static_cast<float>(_drawableHeight);
            out.push_back(e);
            break;
        }
        default:
            break;
        }
    }
}

void SdlPlatform::SwapBuffers() {
    if (_window) SDL_GL_SwapWindow(_window);
}

double SdlPlatform::Seconds() const {
    static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
}

void SdlPlatform::Sleep(double seconds) {
    if (seconds <= 0) return;
    SDL_Delay(static_cast<Uint32>(seconds * 1000.0 + 0.5));
}

} // namespace Engine
