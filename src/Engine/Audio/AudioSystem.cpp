#include "Engine/Audio/AudioSystem.h"

#include "Engine/Core/Random.h"
#include "Engine/Core/Transform.h"

namespace Engine::Audio {

AudioSystem::AudioSystem(Scene& scene) : SceneSystem(scene), _mixer([] { return Random::Value(); }) {}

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
