// The audio device as the stream's sink: one OpenAL source fed the mixed blocks as a queue of buffers.
// Only this module's OpenAL files include OpenAL's headers; the rest of the engine sees an AudioSink.
// The same sink plays on the desktop (OpenAL Soft) and in a page (emscripten's OpenAL over Web Audio),
// where it also waits for the user's first touch and goes quiet while the page is hidden.
#pragma once

#include <cstdint>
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
    // A block arriving while more than this many frames of sound still wait ahead of it is dropped, so a
    // device that runs slower than the game's frames never lets the latency grow past two frames. Counted
    // in time (at the recent frames' mean length, or the last ones' own), not in blocks: the short frames
    // that follow a long one fit behind it.
    static constexpr float MaximumAheadFrames = 2.0f;

    // The default device, or nothing with `error` saying why (no device, a container without sound).
    static std::unique_ptr<OpenAlSink> Open(std::string& error);
    ~OpenAlSink() override;
    OpenAlSink(const OpenAlSink&) = delete;
    OpenAlSink& operator=(const OpenAlSink&) = delete;

    void Write(std::span<const float> stereo) override;
    // The device's name as OpenAL gives it, for the log.
    const std::string& DeviceName() const { return _deviceName; }
    // Times the device ran dry while playing (the game's frames came too late for it) and started again.
    uint64_t Underruns() const { return _underruns; }
    // Blocks let go because the device was already two frames behind.
    uint64_t Dropped() const { return _dropped; }
    // Blocks handed to the device and not yet played out.
    int Queued() const;

    struct Impl;

private:
    explicit OpenAlSink(std::unique_ptr<Impl> impl, std::string deviceName);
    // Hands one block to the playing device (or drops it when two frames already wait ahead of it).
    void Queue(std::span<const float> stereo);
    std::unique_ptr<Impl> _impl;
    std::string _deviceName;
    uint64_t _underruns = 0;
    uint64_t _dropped = 0;
};

} // namespace Engine::Audio
