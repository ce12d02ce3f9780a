// Runs a scene in an opened window: each frame polls the platform, feeds the pointer, advances the scene by
// the frame clock (clamped, paused while the window is in the background), commits the store and swaps.
// It knows the window only through Platform and the drawing only through RenderBackend.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "Engine/App/FrameStats.h"
#include "Engine/Math/Types.h"
#include "Engine/Platform/Platform.h"

namespace Engine {

class RenderBackend;
class Scene;

class WindowedDriver {
public:
    // A frame slower than this (a stall, a debugger stop, a dragged window) advances the game by this much
    // only, so nothing jumps or tunnels through a wall.
    static constexpr float MaximumFrameDelta = 0.1f;
    // How long an unfocused window sleeps between polls.
    static constexpr double BackgroundPollSeconds = 0.05;

    // Installs `backend` on the scene's RenderSystem. The platform must be open; neither is owned.
    WindowedDriver(Platform& platform, Scene& scene, std::shared_ptr<RenderBackend> backend);

    struct Result {
        long frames = 0;
        double gameSeconds = 0; // unscaled seconds the scene was advanced
        bool closed = false;    // ended by a quit event or a stop signal rather than the time limit
    };
    // Runs until a quit event, or until `seconds` of game time when it is above 0, then commits the store.
    // It is Begin, RunFrame until it returns false, then Finish.
    Result Run(double seconds = 0);

    // The same run a frame at a time, for a host that calls back once per display frame (a browser) and
    // must not be blocked by a loop of ours. Begin starts a run as Run would.
    void Begin(double seconds = 0);
    // One pass of the loop: a frame, or one poll while the window is in the background. False when the run
    // has ended (a quit event, a stop signal, the time limit, `beforeFrame` declining); then no frame runs.
    bool RunFrame();
    // Commits the store and returns the ended run's figures.
    Result Finish();

    // Called once, after the last frame of a timed run is drawn and before it is shown: the back buffer
    // still holds it then (after the swap its contents are undefined), so a screenshot is taken here.
    std::function<void()> beforeLastSwap;
    // Called each frame right after the pointer is fed (by the window or by `beforeFrame`) and before the
    // frame runs: a recorder listens here.
    std::function<void()> afterPointerFed;
    // Called before each frame with its delta, in place of feeding the window's pointer: a bot feeds its
    // own finger here, and the person's input is dropped. Returning false ends the run before that frame.
    std::function<bool(float)> beforeFrame;
    // Called between frames, before the next frame's clock is read: work that may stall (content read
    // again from disk) is done here. Returning true says it did some: the clock then starts again after
    // it, so the stall does not reach the game as a long frame.
    std::function<bool()> betweenFrames;

    const FrameStats& Stats() const { return _stats; }
    RenderBackend& Backend() const { return *_backend; }

private:
    void HandleEvents();
    void FeedPointer();

    Platform& _platform;
    Scene& _scene;
    std::shared_ptr<RenderBackend> _backend;
    std::vector<PlatformEvent> _events;
    // Pointer events not fed yet: a press and its release that arrive in one poll are fed in two frames,
    // so even a quick click is seen as a press.
    std::deque<PlatformEvent> _pointerQueue;
    bool _pressed = false;
    Vector2 _position{0.0f};
    bool _focused = true;
    bool _quit = false;
    // The run Begin started: its limit, its figures so far, the clock at its last frame.
    double _limit = 0;
    Result _result;
    double _last = 0;
    bool _ended = true;
    FrameStats _stats;
};

} // namespace Engine
