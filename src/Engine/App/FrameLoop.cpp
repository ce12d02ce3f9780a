#include "Engine/App/FrameLoop.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "Engine/App/FrameStats.h"
#include "Engine/App/StopSignal.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Scene.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Services/Prefs.h"

namespace Engine {

void FrameLoop::Frame(Scene& scene, float delta) {
    scene.Advance(delta);
    // The frame's sound, mixed once the game has played what the frame asked for: its real length, so the
    // stream keeps pace with the clock whatever the time scale.
    if (auto* audio = scene.FindSystem<Audio::AudioSystem>())
        audio->EndFrame(scene.GetClock().unscaledDeltaTime);
    Prefs::Commit();
}

long FrameLoop::RunHeadless(Scene& scene, double seconds, int framesPerSecond, const BeforeFrame& beforeFrame,
                            FrameStats* stats) {
    const float delta = 1.0f / static_cast<float>(framesPerSecond);
    // A count a long cannot hold would round to nonsense (a negative count: no frame at all).
    const double count = std::round(seconds * framesPerSecond);
    if (!(count >= 0 && count < static_cast<double>(std::numeric_limits<long>::max())))
        throw std::invalid_argument("cannot run " + std::to_string(seconds) + " seconds at " +
                                    std::to_string(framesPerSecond) + " frames per second");
    const long frames = static_cast<long>(count);
    long run = 0;
    for (; run < frames; ++run) {
        const auto start = std::chrono::steady_clock::now();
        if (StopSignal::Requested() || (beforeFrame && !beforeFrame(run, delta))) break;
        Frame(scene, delta);
        if (!stats) continue;
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const RenderSystem* render = scene.FindSystem<RenderSystem>();
        stats->Add(took, render ? render->Backend().DrawCalls() : 0);
    }
    Prefs::Commit();
    return run;
}

} // namespace Engine
