// The scene's sound: its mixer, and the sinks the mixed stream goes to (a device, a file). The game plays
// through Get().Mixer(); the frame loop calls EndFrame once after each game frame, which mixes that
// frame's block and hands it to every sink. A scene with no sink still mixes, so what a run plays does not
// hang on whether anything listens.
#pragma once

#include <memory>
#include <vector>

#include "Engine/Audio/AudioSink.h"
#include "Engine/Audio/Mixer.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/Scene.h"
#include "Engine/Render/Camera.h"

namespace Engine::Audio {

class AudioSystem : public SceneSystem {
public:
    // The pitch spread draws from a stream of its own started from the game's seed (Engine::Random).
    explicit AudioSystem(Scene& scene);

    Audio::Mixer& Mixer() { return _mixer; }
    // Adds a sink; it is kept until the system goes.
    void AddSink(std::shared_ptr<AudioSink> sink) { _sinks.push_back(std::move(sink)); }

    // Mixes `seconds` of real time (the frame's unscaled delta) at the scene's current time scale, heard from
    // the main camera where it is now, and writes the block to every sink.
    void EndFrame(double seconds);
    // The last block mixed, interleaved stereo.
    const std::vector<float>& LastBlock() const { return _block; }

private:
    Audio::Mixer _mixer;
    std::vector<std::shared_ptr<AudioSink>> _sinks;
    std::vector<float> _block;
    Ref<Camera> _listener; // the main camera, found again once it is gone
};

} // namespace Engine::Audio
