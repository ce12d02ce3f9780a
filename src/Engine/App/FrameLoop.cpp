#include "Engine/App/FrameLoop.h"

#include <cmath>

#include "Engine/Core/Scene.h"
#include "Engine/Services/Prefs.h"

namespace Engine {

void FrameLoop::Frame(Scene& scene, float delta) {
    scene.Advance(delta);
    Prefs::Commit();
}

long FrameLoop::RunHeadless(Scene& scene, double seconds, int framesPerSecond) {
    const float delta = 1.0f / static_cast<float>(framesPerSecond);
    const long frames = std::lround(seconds * framesPerSecond);
    for (long i = 0; i < frames; ++i)
        Frame(scene, delta);
    Prefs::Commit();
    return frames;
}

} // namespace Engine
