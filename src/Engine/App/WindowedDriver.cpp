#include "Engine/App/WindowedDriver.h"

#include <algorithm>

#include "Engine/App/FrameLoop.h"
#include "Engine/App/StopSignal.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Screen.h"
#include "Engine/Input/Pointer.h"
#include "Engine/Render/NullRenderBackend.h"
#include "Engine/Render/RenderBackend.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Services/Prefs.h"

namespace Engine {

WindowedDriver::WindowedDriver(Platform& platform, Scene& scene, std::shared_ptr<RenderBackend> backend)
    : _platform(platform), _scene(scene),
      _backend(backend ? std::move(backend) : std::make_shared<NullRenderBackend>()) {
    scene.GetSystem<RenderSystem>().SetBackend(_backend);
}

void WindowedDriver::HandleEvents() {
    using Kind = PlatformEvent::Kind;
    _events.clear();
    _platform.PollEvents(_events);
    for (const PlatformEvent& e : _events) {
        switch (e.kind) {
        case Kind::PointerDown:
        case Kind::PointerMove:
        case Kind::PointerUp:
            _pointerQueue.push_back(e);
            break;
        case Kind::Resized:
            // The canvas and the camera's aspect read the screen size every frame; the aspect fitters refit
            // their lenses in the first frame that sees a new size. A turned phone moves its insets too.
            if (e.width > 0 && e.height > 0) Screen::SetSize(e.width, e.height);
            Screen::SetSafeInsets(_platform.SafeInsets());
            break;
        case Kind::FocusLost: {
            // The release of a press held while the window went away may never arrive: let go now, so the
            // game does not come back steering.
            const PlatformEvent* lastPress = nullptr;
            for (const PlatformEvent& queued : _pointerQueue)
                if (queued.kind != Kind::PointerMove) lastPress = &queued;
            const bool heldAtEnd = lastPress ? lastPress->kind == Kind::PointerDown : _pressed;
            if (heldAtEnd) {
                PlatformEvent up{.kind = Kind::PointerUp};
                up.x = _pointerQueue.empty() ? _position.x : _pointerQueue.back().x;
                up.y = _pointerQueue.empty() ? _position.y : _pointerQueue.back().y;
                _pointerQueue.push_back(up);
            }
            _focused = false;
            // The mix fades out with the game and holds every voice where it is.
            if (auto* audio = _scene.FindSystem<Audio::AudioSystem>()) audio->Mixer().PauseAll();
            break;
        }
        case Kind::FocusGained:
            _focused = true;
            if (auto* audio = _scene.FindSystem<Audio::AudioSystem>()) audio->Mixer().ResumeAll();
            break;
        case Kind::Quit:
            _quit = true;
            break;
        }
    }
}

void WindowedDriver::FeedPointer() {
    using Kind = PlatformEvent::Kind;
    bool changed = false;
    while (!_pointerQueue.empty()) {
        const PlatformEvent& e = _pointerQueue.front();
        const bool pressed = e.kind == Kind::PointerMove ? _pressed : e.kind == Kind::PointerDown;
        // A second change of the press in one frame waits for the next frame.
        if (pressed != _pressed) {
            if (changed) break;
            changed = true;
        }
        _pressed = pressed;
        _position = Vector2(e.x, e.y);
        _pointerQueue.pop_front();
    }
    // The platform speaks in the drawable area's pixels, the game in its view's.
    const ScreenArea view = Screen::View();
    Pointer::Feed(_pressed, _position - Vector2(static_cast<float>(view.x), static_cast<float>(view.y)));
}

WindowedDriver::Result WindowedDriver::Run(double seconds) {
    Begin(seconds);
    while (RunFrame()) {
    }
    return Finish();
}

void WindowedDriver::Begin(double seconds) {
    _result = Result{};
    _limit = seconds;
    _quit = false;
    _ended = false;
    Screen::SetSize(_platform.DrawableWidth(), _platform.DrawableHeight());
    Screen::SetSafeInsets(_platform.SafeInsets());
    _last = _platform.Seconds();
}

bool WindowedDriver::RunFrame() {
    if (_ended || (_limit > 0 && _result.gameSeconds >= _limit)) {
        _ended = true;
        return false;
    }
    const double frameStart = _platform.Seconds();
    HandleEvents();
    // A stop signal is the user's quit, sent from outside the window.
    if (_quit || StopSignal::Requested()) {
        _result.closed = true;
        _ended = true;
        return false;
    }
    if (!_focused) {
        // No game time passes in the background; the clock restarts from the moment focus returns. The
        // stream goes on in real time: first the pause's fade, then silence, so the device never stops
        // on a sample that is not zero.
        _platform.Sleep(BackgroundPollSeconds);
        const double now = _platform.Seconds();
        if (auto* audio = _scene.FindSystem<Audio::AudioSystem>())
            audio->EndFrame(std::clamp(now - _last, 0.0, static_cast<double>(MaximumFrameDelta)));
        _last = now;
        return true;
    }
    if (betweenFrames && betweenFrames()) _last = _platform.Seconds();
    const double now = _platform.Seconds();
    float delta = static_cast<float>(std::clamp(now - _last, 0.0, static_cast<double>(MaximumFrameDelta)));
    _last = now;
    // The last frame ends the run on the limit exactly.
    const bool lastFrame = _limit > 0 && delta >= _limit - _result.gameSeconds;
    if (lastFrame) delta = static_cast<float>(_limit - _result.gameSeconds);

    // A bot's finger replaces the person's: both feeding in one frame would make edges of their own.
    if (!beforeFrame) {
        FeedPointer();
    } else if (!beforeFrame(delta)) {
        _platform.SwapBuffers();
        _ended = true;
        return false;
    } else {
        _pointerQueue.clear();
    }
    if (afterPointerFed) afterPointerFed();
    FrameLoop::Frame(_scene, delta);
    if (lastFrame && beforeLastSwap) beforeLastSwap();
    _platform.SwapBuffers();
    ++_result.frames;
    _result.gameSeconds = lastFrame ? _limit : _result.gameSeconds + delta;

    const double frameEnd = _platform.Seconds();
    _stats.Add(frameEnd - frameStart, _backend->DrawCalls());
    // A target frame rate below the display's is held by sleeping off the rest of the frame.
    if (const int target = _scene.GetClock().targetFrameRate; target > 0) {
        const double rest = 1.0 / target - (frameEnd - frameStart);
        if (rest > 0) _platform.Sleep(rest);
    }
    return true;
}

WindowedDriver::Result WindowedDriver::Finish() {
    _ended = true;
    Prefs::Commit();
    return _result;
}

} // namespace Engine
