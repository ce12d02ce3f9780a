// The device sink through OpenAL Soft's own file-writing backend, which stands in for a sound card: what
// the sink queues must come out of the device, in order, as a continuous stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "Engine/Audio/AudioBuffer.h"
#include "Engine/Audio/OpenAlSink.h"
#include "Harness/TempFolder.h"

namespace {

using namespace Engine::Audio;

// The file OpenAL Soft's wave backend writes what the device plays to. OpenAL Soft reads its configuration
// once a process, so the tests of one process share it; each opening of the device writes it afresh.
const std::filesystem::path& DeviceOutput() {
    static const Testing::TempFolder folder;
    static const std::filesystem::path output = [] {
        const auto config = folder.Path() / "alsoft.conf";
        const auto file = folder.Path() / "device.wav";
        std::ofstream(config) << "[general]\ndrivers = wave\nfrequency = 48000\n[wave]\nfile = "
                              << file.string() << "\n";
        setenv("ALSOFT_CONF", config.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
        return file;
    }();
    return output;
}

TEST(OpenAlSink, WhatItQueuesTheDevicePlays) {
    const std::filesystem::path& output = DeviceOutput();
    std::string error;
    {
        auto sink = OpenAlSink::Open(error);
        ASSERT_TRUE(sink) << error;
        // A second of a 440 Hz tone in game-frame blocks, fed as fast as the device takes them.
        std::vector<float> block;
        size_t written = 0;
        for (int frame = 0; frame < 60; ++frame) {
            block.clear();
            for (int i = 0; i < SampleRate / 60; ++i, ++written) {
                const float s =
                    0.5f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(written) / SampleRate);
                block.push_back(s);
                block.push_back(s);
            }
            sink->Write(block);
            std::this_thread::sleep_for(std::chrono::milliseconds(17));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::ifstream in(output, std::ios::binary);
    const std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(b.size(), 44u) << "the device wrote nothing";
    auto at16 = [&](size_t i) { return static_cast<uint16_t>(b[i] | (b[i + 1] << 8)); };
    auto at32 = [&](size_t i) { return static_cast<uint32_t>(at16(i) | (at16(i + 2) << 16)); };
    // The device's own format: its channels and sample size, as its "fmt " chunk says.
    size_t chunk = 12, data = 0, dataBytes = 0;
    int channels = 0, bits = 0, format = 0;
    while (chunk + 8 <= b.size()) {
        const uint32_t size = at32(chunk + 4);
        if (std::equal(b.begin() + chunk, b.begin() + chunk + 4, "fmt ")) {
            format = at16(chunk + 8);
            channels = at16(chunk + 10);
            bits = at16(chunk + 22);
        } else if (std::equal(b.begin() + chunk, b.begin() + chunk + 4, "data")) {
            data = chunk + 8;
            dataBytes = std::min<size_t>(b.size() - data, size);
            break;
        }
        chunk += 8 + size;
    }
    ASSERT_TRUE(data && channels > 0 && (bits == 16 || bits == 32))
        << "format " << format << ", " << channels << " channels of " << bits << " bits";
    const size_t frameBytes = static_cast<size_t>(channels * bits / 8);
    float peak = 0;
    size_t loudFrames = 0;
    for (size_t frame = 0; frame + 1 <= dataBytes / frameBytes; ++frame) {
        const size_t i = data + frame * frameBytes; // the first channel
        float s = 0;
        if (bits == 16) {
            s = static_cast<int16_t>(at16(i)) / 32768.0f;
        } else {
            const uint32_t raw = at32(i);
            float f;
            std::memcpy(&f, &raw, 4);
            s = f;
        }
        peak = std::max(peak, std::fabs(s));
        loudFrames += std::fabs(s) > 0.05f;
    }
    // The tone's level, for about the second it was fed (the device's rate is the mixer's).
    EXPECT_NEAR(peak, 0.5f, 0.1f);
    EXPECT_NEAR(static_cast<double>(loudFrames) / SampleRate, 0.8, 0.25) << "of " << dataBytes / frameBytes;
}

// The game stalls (a long frame): the device runs dry, and the frame that ends the stall brings a long block.
// The sink starts again on that block's end, so the latency is back to a frame or two at once, and none of
// the blocks after it finds the device too far behind. The blocks are fed as they fall due, as the game's
// frames would bring them.
TEST(OpenAlSink, AStallCostsOnlyItsOwnSound) {
    DeviceOutput();
    std::string error;
    auto sink = OpenAlSink::Open(error);
    ASSERT_TRUE(sink) << error;
    using Clock = std::chrono::steady_clock;
    Clock::time_point due = Clock::now();
    // Frames of `frames` samples fed as they fall due, a tone at a quarter of full scale.
    std::vector<float> block;
    auto feed = [&](int count, size_t frames) {
        for (int i = 0; i < count; ++i) {
            due += std::chrono::microseconds(static_cast<long long>(frames) * 1'000'000 / SampleRate);
            std::this_thread::sleep_until(due);
            block.assign(frames * 2, 0.25f);
            sink->Write(block);
        }
    };
    const size_t frame = SampleRate / 60;
    feed(30, frame);
    feed(1, frame * 9); // a stall of 150 ms
    feed(60, frame);
    EXPECT_GE(sink->Underruns(), 1u) << "the stall ran the device dry";
    EXPECT_EQ(sink->Dropped(), 0u) << "a block after the stall found the device too far behind";
}

} // namespace
