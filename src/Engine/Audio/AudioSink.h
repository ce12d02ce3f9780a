// Where the mixed stream goes: a device, a file. A sink only takes the blocks; the mixer decides every
// sample, so what a device plays and what a file keeps are the same stream.
#pragma once

#include <span>

namespace Engine::Audio {

class AudioSink {
public:
    virtual ~AudioSink() = default;
    // One block of interleaved stereo samples (left, right) at SampleRate, each within -1 to 1.
    virtual void Write(std::span<const float> stereo) = 0;
};

} // namespace Engine::Audio
