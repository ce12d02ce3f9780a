// The audio device as the stream's sink: one OpenAL source fed the mixed blocks as a queue of buffers.
// Only this module's OpenAL files include OpenAL's headers; the rest of the engine sees an AudioSink.
#pragma once

#include <memory>
#include <string>

#include "Engine/Audio/AudioSink.h"

namespace Engine::Audio {

class OpenAlSink : public AudioSink {
public:
    // Buffers the source cycles through; one block (a game frame's mix) fills one.
    static constexpr int BufferCount = 8;
    // Blocks queued before the source starts (and restarts after running dry): the device's latency.
    static constexpr int PrimeBlocks = 2;
    // A block arriving with this many still queued is dropped, so a device that runs slower than the
    // game's frames never lets the latency grow past it.
    static constexpr int MaximumQueued = 3;

    // The default device, or nothing with `error` saying why (no device, a container without sound).
    static std::unique_ptr<OpenAlSink> Open(std::string& error);
    ~OpenAlSink() override;
    OpenAlSink(const OpenAlSink&) = delete;
    OpenAlSink& operator=(const OpenAlSink&) = delete;

    void Write(std::span<const float> stereo) override;
    // The device's name as OpenAL gives it, for the log.
    const std::string& DeviceName() const { return _deviceName; }

    struct Impl;

private:
    explicit OpenAlSink(std::unique_ptr<Impl> impl, std::string deviceName);
    std::unique_ptr<Impl> _impl;
    std::string _deviceName;
};

} // namespace Engine::Audio
