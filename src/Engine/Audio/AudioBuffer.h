// A sound ready to play: mono float samples at the mixer's rate, from -1 to 1. Made once (when content
// loads) and shared by every voice that plays it, so a play costs no copy.
#pragma once

#include <memory>
#include <vector>

namespace Engine::Audio {

// The one rate the engine mixes at and every buffer is made at, in samples a second.
inline constexpr int SampleRate = 48000;

class AudioBuffer {
public:
    explicit AudioBuffer(std::vector<float> samples) : _samples(std::move(samples)) {}

    const std::vector<float>& Samples() const { return _samples; }
    size_t Length() const { return _samples.size(); }
    double Seconds() const { return static_cast<double>(_samples.size()) / SampleRate; }

private:
    std::vector<float> _samples;
};

using BufferRef = std::shared_ptr<const AudioBuffer>;

// A shared buffer holding `samples`.
inline BufferRef MakeBuffer(std::vector<float> samples) {
    return std::make_shared<const AudioBuffer>(std::move(samples));
}

} // namespace Engine::Audio
