// Drives a scene frame by frame: each frame advances the scene, then commits the preference store, so a
// crash loses at most the frame in which it happened.
#pragma once

#include <functional>

namespace Engine {

class Scene;
class FrameStats;

class FrameLoop {
public:
    // Runs `seconds` of game time at `framesPerSecond` as fast as the machine allows, then commits.
    // Returns the number of frames run. Refuses (std::invalid_argument) a negative time or one whose
    // frame count a long cannot hold.
    // `beforeFrame`, when set, runs before each frame with the frame's index (from 0) and its delta: where
    // a replay or a bot feeds the pointer for that frame. It returns false to end the run there. A stop
    // asked for (StopSignal) ends the run before the next frame as well.
    // `stats`, when given, gets each frame's time on the machine's clock (the hook before it included, as a
    // window's frame includes its driver's work) and the draw calls of the scene's backend.
    using BeforeFrame = std::function<bool(long frame, float delta)>;
    static long RunHeadless(Scene& scene, double seconds, int framesPerSecond = 60,
                            const BeforeFrame& beforeFrame = {}, FrameStats* stats = nullptr);
    // One frame of `delta` seconds, then the frame's sound (when the scene has an AudioSystem), then the
    // frame-end commit.
    static void Frame(Scene& scene, float delta);
};

} // namespace Engine
