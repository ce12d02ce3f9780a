// The WAV sink: a file any player reads, holding exactly the samples written.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "Engine/Audio/AudioBuffer.h"
#include "Engine/Audio/WavWriter.h"
#include "Harness/TempFolder.h"

namespace {

using namespace Engine::Audio;

std::vector<unsigned char> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t At32(const std::vector<unsigned char>& b, size_t i) {
    return b[i] | (b[i + 1] << 8) | (b[i + 2] << 16) | (static_cast<uint32_t>(b[i + 3]) << 24);
}
int16_t At16(const std::vector<unsigned char>& b, size_t i) {
    return static_cast<int16_t>(b[i] | (b[i + 1] << 8));
}

TEST(WavWriter, WritesA16BitStereoFileOfEverySample) {
    Testing::TempFolder folder;
    const auto path = folder.Path() / "out.wav";
    WavWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open(path, error)) << error;
    writer.Write(std::vector<float>{0.0f, 1.0f, -1.0f, 0.5f});
    writer.Write(std::vector<float>{});
    writer.Write(std::vector<float>{2.0f, -3.0f, -0.25f, 1e-6f});
    EXPECT_EQ(writer.FramesWritten(), 4u);
    ASSERT_TRUE(writer.Close());

    const auto b = ReadAll(path);
    ASSERT_EQ(b.size(), 44u + 16u);
    EXPECT_EQ(std::memcmp(&b[0], "RIFF", 4), 0);
    EXPECT_EQ(At32(b, 4), 36u + 16u);
    EXPECT_EQ(std::memcmp(&b[8], "WAVEfmt ", 8), 0);
    EXPECT_EQ(At32(b, 16), 16u);
    EXPECT_EQ(At16(b, 20), 1); // integer PCM
    EXPECT_EQ(At16(b, 22), 2); // stereo
    EXPECT_EQ(At32(b, 24), static_cast<uint32_t>(SampleRate));
    EXPECT_EQ(At32(b, 28), static_cast<uint32_t>(SampleRate * 4));
    EXPECT_EQ(At16(b, 32), 4);
    EXPECT_EQ(At16(b, 34), 16);
    EXPECT_EQ(std::memcmp(&b[36], "data", 4), 0);
    EXPECT_EQ(At32(b, 40), 16u);
    const std::vector<int16_t> expected{0, 32767, -32767, 16384, 32767, -32767, -8192, 0};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(At16(b, 44 + 2 * i), expected[i]) << i;
}

TEST(WavWriter, AnEmptyStreamIsAValidFileAndAFolderIsRefused) {
    Testing::TempFolder folder;
    std::string error;
    {
        WavWriter writer;
        ASSERT_TRUE(writer.Open(folder.Path() / "empty.wav", error));
    } // closed by going
    const auto b = ReadAll(folder.Path() / "empty.wav");
    ASSERT_EQ(b.size(), 44u);
    EXPECT_EQ(At32(b, 40), 0u);
    EXPECT_EQ(At32(b, 4), 36u);

    WavWriter writer;
    EXPECT_FALSE(writer.Open(folder.Path(), error));
    EXPECT_NE(error.find(folder.Path().string()), std::string::npos) << error;
    EXPECT_FALSE(writer.IsOpen());
}

} // namespace
