// Writes an InputRecording as the run goes: the header when opened, a line for each frame, the end line
// when closed. A run that dies before closing leaves a file without its end line, which replay refuses.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Engine/App/InputRecording.h"

namespace Engine {

class InputRecorder {
public:
    InputRecorder() = default;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;
    ~InputRecorder() { Close(); }

    // Whether `file` may be written as a recording, before anything is written: it is none of `kept` (the
    // files the game keeps, told apart by their identity on disk and by the path the system resolves,
    // so "D/./prefs.db", a link or a hard link is caught as well as a file not made yet), not a directory,
    // and, when it exists with something in it, a recording already. False with `error` saying why.
    static bool MayWrite(const std::filesystem::path& file, const std::vector<std::filesystem::path>& kept,
                         std::string& error);

    // False, with `error` saying why, when the file cannot be written.
    bool Open(const std::filesystem::path& file, uint32_t seed, int framesPerSecond, std::string& error);
    bool IsOpen() const { return _out.is_open(); }
    // The pointer as fed for the coming frame.
    void Add(const InputRecording::Frame& frame);
    // Writes the end line; false when any write failed (a full disk).
    bool Close();
    size_t FrameCount() const { return _frames; }

private:
    std::ofstream _out;
    size_t _frames = 0;
};

} // namespace Engine
