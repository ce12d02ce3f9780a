/*
 * Forwards each call to the clock of the current scene, looked up anew every time, so values and
 * settings switch with the scene. Without a scene, one static clock takes the reads and writes,
 * and what is set there is not carried into a scene's clock by this code.
 */
#include "Engine/Core/Time.h"

#include <algorithm>

#include "Engine/Core/Scene.h"

namespace Engine {

namespace {
// Used when no scene exists (tools, tests of plain classes), so Time never dereferences null.
Clock& Fallback() {
    static Clock clock;
    return clock;
}
Clock& Current() {
    Scene* scene = Scene::Current();
    return scene ? scene->GetClock() : Fallback();
}
} // namespace

double Time::Now() {
    return Current().time;
}
float Time::DeltaTime() {
    const Clock& c = Current();
    return c.inPhysicsStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::UnscaledDeltaTime() {
    return Current().unscaledDeltaTime;
}
double Time::UnscaledTime() {
    return Current().unscaledTime;
}
float Time::FixedDeltaTime() {
    return Current().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
    // The floor keeps the step positive: 0 or a negative value becomes 0.0001.
    Current().fixedDeltaTime = std::max(seconds, 0.0001f);
}
float Time::TimeScale() {
    return Current().timeScale;
}
void Time::SetTimeScale(float scale) {
    // Zero is allowed, and negative scales become 0.
    Current().timeScale = std::max(scale, 0.0f);
}
unsigned long Time::FrameCount() {
    return Current().frameCount;
}
int Time::TargetFrameRate() {
    return Current().targetFrameRate;
}
void Time::SetTargetFrameRate(int framesPerSecond) {
    Current().targetFrameRate = framesPerSecond;
}
bool Time::InPhysicsStep() {
    return Current().inPhysicsStep;
}

} // namespace Engine
