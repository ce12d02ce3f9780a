/*
 * Streams a recording to disk line by line, with the text of each line made by InputRecording.
 * Calls run Open, Add per frame, then Close, whose end line carries the number of frames added.
 */
#include "Engine/App/InputRecorder.h"

namespace Engine {

bool InputRecorder::Open(const std::filesystem::path& file, uint32_t seed, int framesPerSecond,
                         std::string& error) {
    // A recording still open gets its end line before the new file replaces it.
    Close();
    _out.open(file, std::ios::binary | std::ios::trunc);
    if (!_out) {
        error = "cannot write " + file.string();
        return false;
    }
    _frames = 0;
    _out << InputRecording::HeaderLine(seed, framesPerSecond);
    return true;
}

void InputRecorder::Add(const InputRecording::Frame& frame) {
    if (!_out.is_open()) return;
    _out << InputRecording::FrameLine(frame);
    ++_frames;
}

bool InputRecorder::Close() {
    if (!_out.is_open()) return true;
    _out << InputRecording::EndLine(_frames);
    _out.flush();
    // A failed write leaves the stream in a failed state, so one look after the flush covers every
    // line before it.
    const bool written = static_cast<bool>(_out);
    _out.close();
    return written;
}

} // namespace Engine
