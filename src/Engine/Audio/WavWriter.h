// A sink that keeps the stream in a 16-bit stereo WAV file at SampleRate. The header names no length
// until Close writes it, so a file is whole once closed (the destructor closes too).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Engine/Audio/AudioSink.h"

namespace Engine::Audio {

class WavWriter : public AudioSink {
public:
    WavWriter() = default;
    ~WavWriter() override;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates (or replaces) `path` with an empty stream. False with `error` when it cannot be written.
    bool Open(const std::filesystem::path& path, std::string& error);
    void Write(std::span<const float> stereo) override;
    // Writes the header's lengths and closes; false when anything failed to reach the file.
    bool Close();
    bool IsOpen() const { return _file != nullptr; }
    uint64_t FramesWritten() const { return _frames; }

    // A sample within -1 to 1 as the file's 16-bit integer, rounded to the nearest.
    static int16_t ToPcm16(float sample);

private:
    bool WriteHeader();

    std::FILE* _file = nullptr;
    uint64_t _frames = 0;
    bool _failed = false;
};

} // namespace Engine::Audio
