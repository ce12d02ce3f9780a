#include "Engine/Audio/AudioSystem.h"

#include <memory>
#include <random>

#include "Engine/Core/Random.h"
#include "Engine/Core/Transform.h"

namespace Engine::Audio {

namespace {

// The pitch spread's own stream, started from the run's seed: the same seed gives the same sound, and a play
// (or a sound switched off) never moves the game's own random numbers.
std::function<float()> SpreadSource() {
    auto engine = std::make_shared<std::mt19937>(Random::StartingSeed() ^ 0x5EED50D5u);
    return [engine] { return std::uniform_real_distribution<float>(0.0f, 1.0f)(*engine); };
}

} // namespace

AudioSystem::AudioSystem(Scene& scene) : SceneSystem(scene), _mixer(SpreadSource()) {}

void AudioSystem::EndFrame(double seconds) {
    _mixer.SetTimeScale(_scene.GetClock().timeScale);
    if (!_listener) _listener = Camera::Main();
    if (_listener) {
        const Transform& ears = _listener->GetTransform();
        _mixer.SetListener(ears.Position(), ears.Forward(), ears.Up());
    }
    _block.clear();
    _mixer.Mix(seconds, _block);
    for (const auto& sink : _sinks)
        sink->Write(_block);
}

} // namespace Engine::Audio
