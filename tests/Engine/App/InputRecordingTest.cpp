#include <gtest/gtest.h>

#include <fstream>

#include "Engine/App/InputRecorder.h"
#include "Engine/App/InputRecording.h"
#include "Harness/TempFolder.h"

using Engine::InputRecording;

namespace {
// Each frame line holds the pressed state, x and y, so the second one reads as {true, {540.5,
// -3.25}}. The end count must match the two frame lines.
const char* Good = "tarnfield-input 1 seed 4294967295 fps 60\n"
                   "0 0 0\n"
                   "1 540.5 -3.25\n"
                   "end 2\n";
} // namespace

TEST(InputRecording, ReadsWhatItWritesBitForBit) {
    InputRecording recording;
    recording.seed = 77;
    recording.framesPerSecond = 30;
    // Values whose short decimal forms are easy to get wrong: a float that needs nine digits, a tiny one.
    recording.frames = {
        {true, {0.1f, 1080.0f}}, {false, {1.0f / 3.0f, 1e-30f}}, {true, {-0.0f, 16777215.0f}}};
    std::string error;
    auto back = InputRecording::Parse(recording.Text(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->seed, 77u);
    EXPECT_EQ(back->framesPerSecond, 30);
    EXPECT_EQ(back->frames, recording.frames);

    // The round trip above would still pass if writer and reader changed in the same way; this
    // hand-written text pins the format itself.
    auto good = InputRecording::Parse(Good, error);
    ASSERT_TRUE(good) << error;
    EXPECT_EQ(good->seed, 4294967295u);
    EXPECT_EQ(good->frames, (std::vector<InputRecording::Frame>{{false, {0, 0}}, {true, {540.5f, -3.25f}}}));
}

// Each foreign or damaged text is refused, naming the line and what is wrong with it.
TEST(InputRecording, RefusesForeignAndDamagedFiles) {
    // The text is a std::string because one row holds a null byte, which would end a plain C
    // string early.
    struct Case {
        std::string text;
        const char* message;
    };
    const std::string header = "tarnfield-input 1 seed 5 fps 60\n";
    const Case cases[] = {
        {"", "empty file"},
        {"\x89PNG\r\n\x1a\n", "not an input recording"},
        {"{\"event\": \"progression\"}\n", "not an input recording"},
        {"tarnfield-input\n", "line 1: no format version"},
        {"tarnfield-input 2 seed 5 fps 60\nend 0\n", "line 1: format version 2 is not supported"},
        {"tarnfield-input 1 seed -5 fps 60\nend 0\n", "line 1: the header needs \"seed N fps N\""},
        {"tarnfield-input 1 seed 4294967296 fps 60\nend 0\n", "line 1: the header needs"},
        {"tarnfield-input 1 seed 5\nend 0\n", "line 1: the header needs"},
        {"tarnfield-input 1 seed 5 fps 0\nend 0\n", "line 1: frames per second must be 1 to 1000"},
        {"tarnfield-input 1 seed 5 fps 60", "line 1: cut short (no end of line)"},
        {header + "1 540 70", "line 2: cut short (no end of line)"},
        {header + "1 540 700\n", "line 3: cut short (no end line)"},
        {header + "1 540 700\nend 2\n", "line 3: the end line counts 2 frames, the file holds 1"},
        {header + "end\n", "line 2: the end line needs a count"},
        {header + "end 0\n0 1 1\n", "line 3: text after the end line"},
        {header + "2 540 700\nend 1\n", "line 2: a frame needs"},
        {header + "1 540\nend 1\n", "line 2: a frame needs"},
        {header + "1 540 700 9\nend 1\n", "line 2: a frame needs"},
        {header + "1 540 700 \nend 1\n", "line 2: a frame needs"},
        {header + "1  540 700\nend 1\n", "line 2: a frame needs"},
        {header + "1 nan 700\nend 1\n", "line 2: a frame needs"},
        {header + "1 540 inf\nend 1\n", "line 2: a frame needs"},
        {header + "1 +540 700\nend 1\n", "line 2: a frame needs"},
        {header + "1 540 700\r\nend 1\n", "line 2: a frame needs"},
        {header + std::string("1 5\0 7\nend 1\n", 12), "line 2: a frame needs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(InputRecording::Parse(c.text, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// The recorder writes a file replay reads back; one closed before its end line is refused as cut short.
TEST(InputRecording, TheRecorderWritesAReadableFileOnlyWhenClosed) {
    Testing::TempFolder folder{"input-recording"};
    const auto file = folder.Path() / "run.txt";
    std::string error;
    {
        // The inner block destroys the recorder before the file is read back.
        Engine::InputRecorder recorder;
        ASSERT_TRUE(recorder.Open(file, 9, 60, error)) << error;
        recorder.Add({true, {1.5f, 2.5f}});
        recorder.Add({false, {1.5f, 2.5f}});
        ASSERT_TRUE(recorder.Close());
    }
    auto read = InputRecording::Read(file, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->seed, 9u);
    EXPECT_EQ(read->frames.size(), 2u);

    // What a killed recording leaves: the lines so far, no end line.
    std::string text = read->Text();
    text.erase(text.rfind("end"));
    // The temporary stream closes at the end of this statement, so the text is on disk before Read
    // opens the file. Binary mode keeps newlines as they are, as a carriage return would make a
    // frame line malformed.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    EXPECT_FALSE(InputRecording::Read(file, error));
    EXPECT_NE(error.find("run.txt: line 4: cut short"), std::string::npos) << error;

    EXPECT_FALSE(InputRecording::Read(folder.Path() / "missing.txt", error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
    Engine::InputRecorder recorder;
    // A folder that doesn't exist is reported on opening, before any frame is added.
    EXPECT_FALSE(recorder.Open(folder.Path() / "no-such-folder" / "run.txt", 1, 60, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

// Read takes a line at a time within its bounds: endless devices, a line or a file past the bounds and a
// directory are refused, naming the line, instead of being read into memory whole.
TEST(InputRecording, ReadRefusesWhatNoRecordingIsWithinItsBounds) {
    Testing::TempFolder folder{"input-recording-bounds"};
    const std::string header = InputRecording::HeaderLine(5, 60);
    auto write = [&](const char* name, const std::string& text) {
        const auto file = folder.Path() / name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    };
    // A file one frame line past the size bound, every line well formed.
    std::string huge = header;
    huge.reserve(InputRecording::MaximumFileBytes + 16);
    while (huge.size() <= InputRecording::MaximumFileBytes)
        huge += "0 0 0\n";
    const size_t hugeLines = (InputRecording::MaximumFileBytes - header.size()) / 6 + 2;
    huge += "end " + std::to_string((huge.size() - header.size()) / 6) + "\n";

    struct Case {
        std::filesystem::path file;
        std::string message;
    };
    const Case cases[] = {
        {"/dev/zero", "/dev/zero: line 1: longer than 256 bytes"},
        {write("long-line.txt", header + "1 540 " + std::string(300, '7') + "\nend 1\n"),
         "long-line.txt: line 2: longer than 256 bytes"},
        {write("long-last-line.txt", header + std::string(257, '0')), "line 2: longer than 256 bytes"},
        {write("huge.txt", huge),
         "huge.txt: line " + std::to_string(hugeLines) + ": the file runs past 64 MiB"},
        {folder.Path(), folder.Path().string() + ": a directory, not a recording"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        EXPECT_FALSE(InputRecording::Read(c.file, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // Random bytes are refused at once, whatever the first line holds.
    std::string error;
    EXPECT_FALSE(InputRecording::Read("/dev/urandom", error));
    EXPECT_FALSE(error.empty());

    // Right at the bounds a text is still read: a line of 256 bytes is refused as a frame, not as too long.
    EXPECT_FALSE(
        InputRecording::Read(write("edge.txt", header + std::string(256, '0') + "\nend 1\n"), error));
    EXPECT_NE(error.find("line 2: a frame needs"), std::string::npos) << error;
    // The largest file within the bound: the end line off, then frames off until the end line fits.
    huge.erase(huge.rfind("end"));
    auto endLine = [&] { return InputRecording::EndLine((huge.size() - header.size()) / 6); };
    while (huge.size() + endLine().size() > InputRecording::MaximumFileBytes)
        huge.erase(huge.size() - 6);
    const size_t frames = (huge.size() - header.size()) / 6;
    huge += endLine();
    ASSERT_LE(huge.size(), InputRecording::MaximumFileBytes);
    auto read = InputRecording::Read(write("largest.txt", huge), error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->frames.size(), frames);
}
