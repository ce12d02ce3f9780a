// The game's mixed sound written to a WAV file by the real executable, headless at the fixed frame step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "Harness/TempFolder.h"

namespace fs = std::filesystem;

namespace {

std::vector<unsigned char> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t At32(const std::vector<unsigned char>& b, size_t i) {
    return b[i] | (b[i + 1] << 8) | (b[i + 2] << 16) | (static_cast<uint32_t>(b[i + 3]) << 24);
}

int RunGame(const fs::path& data, const std::string& extra, const fs::path& errors) {
    std::string command = "'";
    command += TARNFIELD_GAME_BINARY;
    command += "' --headless --data-dir '";
    command += data.string();
    command += "' ";
    command += extra;
    command += " > /dev/null 2> '";
    command += errors.string();
    command += "'";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Two runs of the same seed write the same file, byte for byte: a whole WAV of the run's length (60 frames a
// second, 800 stereo frames each at 48 kHz). The music loop plays under the home screen, so it is not silent.
TEST(AudioOut, AHeadlessRunWritesTheSameFileOfItsLengthEveryTime) {
    Testing::TempFolder folder;
    std::vector<std::vector<unsigned char>> files;
    for (const char* name : {"first", "second"}) {
        const fs::path data = folder.Path() / name;
        const fs::path wav = folder.Path() / (std::string(name) + ".wav");
        std::string extra = "--seconds 2.5 --seed 41 --audio-out '";
        extra += wav.string();
        extra += "'";
        ASSERT_EQ(RunGame(data, extra, folder.Path() / "errors.txt"), 0)
            << ReadText(folder.Path() / "errors.txt");
        // Headless, the file is the only sink: no device is looked for, so none is missed either.
        EXPECT_EQ(ReadText(folder.Path() / "errors.txt").find("audio device"), std::string::npos);
        files.push_back(ReadAll(wav));
    }
    const std::vector<unsigned char>& b = files[0];
    const size_t dataBytes = 150u * 800u * 4u;
    ASSERT_EQ(b.size(), 44u + dataBytes);
    EXPECT_EQ(At32(b, 24), 48000u);
    EXPECT_EQ(At32(b, 40), dataBytes);
    EXPECT_TRUE(std::any_of(b.begin() + 44, b.end(), [](unsigned char c) { return c != 0; }));
    EXPECT_EQ(files[0], files[1]);
}

TEST(AudioOut, AFileThatCannotBeWrittenFailsTheRunNamingIt) {
    Testing::TempFolder folder;
    const fs::path wav = folder.Path() / "no-such-folder" / "out.wav";
    const fs::path errors = folder.Path() / "errors.txt";
    std::string extra = "--seconds 0.1 --audio-out '";
    extra += wav.string();
    extra += "'";
    EXPECT_EQ(RunGame(folder.Path() / "data", extra, errors), 1);
    const std::string text = ReadText(errors);
    std::string expected = "--audio-out: cannot write ";
    expected += wav.string();
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

} // namespace
