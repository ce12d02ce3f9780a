// Game time of the current scene: scaled time, frame delta, the fixed physics step, unscaled time and the
// time scale. Driven only by the frame clock, never by the wall clock.
#pragma once

namespace Engine {

class Time {
public:
    // Scaled seconds since the scene started.
    static double Now();
    // Scaled delta of this frame; inside a physics step, the fixed delta.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static double UnscaledTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float TimeScale();
    // Clamped to 0 or more.
    static void SetTimeScale(float scale);
    static unsigned long FrameCount();
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    static bool InPhysicsStep();
};

// The clock state one scene owns; Time reads the current scene's.
struct Clock {
    double time = 0;
    double unscaledTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    double physicsAccumulator = 0;
    unsigned long frameCount = 0;
    bool inPhysicsStep = false;
    int targetFrameRate = -1;
};

} // namespace Engine
