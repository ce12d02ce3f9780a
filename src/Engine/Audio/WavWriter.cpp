#include "Engine/Audio/WavWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "Engine/Audio/AudioBuffer.h"

namespace Engine::Audio {

namespace {
constexpr uint32_t Channels = 2;
constexpr uint32_t BytesPerSample = 2;
constexpr long HeaderBytes = 44;

void Put16(unsigned char* at, uint16_t value) {
    at[0] = static_cast<unsigned char>(value & 0xff);
    at[1] = static_cast<unsigned char>(value >> 8);
}
void Put32(unsigned char* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xff);
}
} // namespace

WavWriter::~WavWriter() {
    Close();
}

int16_t WavWriter::ToPcm16(float sample) {
    const float clamped = std::clamp(sample, -1.0f, 1.0f);
    return static_cast<int16_t>(std::lround(clamped * 32767.0f));
}

bool WavWriter::Open(const std::filesystem::path& path, std::string& error) {
    Close();
    _file = std::fopen(path.string().c_str(), "wb");
    if (!_file) {
        error = "cannot write " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    _frames = 0;
    _failed = false;
    if (!WriteHeader()) {
        error = "cannot write " + path.string() + ": " + std::strerror(errno);
        std::fclose(_file);
        _file = nullptr;
        return false;
    }
    return true;
}

bool WavWriter::WriteHeader() {
    // A data chunk over 4 GiB cannot be named; the file then stops growing (some 6 hours of stereo).
    const uint32_t dataBytes = static_cast<uint32_t>(_frames * Channels * BytesPerSample);
    std::array<unsigned char, HeaderBytes> h{};
    std::memcpy(&h[0], "RIFF", 4);
    Put32(&h[4], 36 + dataBytes);
    std::memcpy(&h[8], "WAVE", 4);
    std::memcpy(&h[12], "fmt ", 4);
    Put32(&h[16], 16);
    Put16(&h[20], 1); // integer PCM
    Put16(&h[22], Channels);
    Put32(&h[24], SampleRate);
    Put32(&h[28], SampleRate * Channels * BytesPerSample);
    Put16(&h[32], Channels * BytesPerSample);
    Put16(&h[34], BytesPerSample * 8);
    std::memcpy(&h[36], "data", 4);
    Put32(&h[40], dataBytes);
    return std::fseek(_file, 0, SEEK_SET) == 0 && std::fwrite(h.data(), 1, h.size(), _file) == h.size() &&
           std::fseek(_file, 0, SEEK_END) == 0;
}

void WavWriter::Write(std::span<const float> stereo) {
    if (!_file || _failed) return;
    constexpr uint64_t MaximumFrames = (0xffffffffull - 36) / (Channels * BytesPerSample);
    const size_t frames = std::min<uint64_t>(stereo.size() / Channels, MaximumFrames - _frames);
    std::vector<unsigned char> bytes(frames * Channels * BytesPerSample);
    for (size_t i = 0; i < frames * Channels; ++i)
        Put16(&bytes[i * 2], static_cast<uint16_t>(ToPcm16(stereo[i])));
    if (std::fwrite(bytes.data(), 1, bytes.size(), _file) != bytes.size()) _failed = true;
    _frames += frames;
}

bool WavWriter::Close() {
    if (!_file) return !_failed;
    bool ok = !_failed && WriteHeader();
    ok = std::fclose(_file) == 0 && ok;
    _file = nullptr;
    return ok;
}

} // namespace Engine::Audio
