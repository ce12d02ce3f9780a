#include "Engine/App/InputRecorder.h"

#include <sys/stat.h>

namespace Engine {

namespace {

namespace fs = std::filesystem;

// `file` as the system finds it: absolute, its links followed (a dangling one too, which names the file
// a write would create), "." and ".." gone.
fs::path Resolved(fs::path file) {
    std::error_code ec;
    if (auto absolute = fs::absolute(file, ec); !ec) file = absolute;
    // As many links as the system follows before it gives up.
    for (int hop = 0; hop < 40 && fs::is_symlink(file, ec); ++hop) {
        const fs::path target = fs::read_symlink(file, ec);
        if (ec) break;
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    fs::path canonical = fs::weakly_canonical(file, ec);
    return ec ? file.lexically_normal() : canonical;
}

// Whether both name one file on disk (both must exist).
bool SameFile(const fs::path& a, const fs::path& b) {
    struct stat one {
    }, other{};
    return ::stat(a.c_str(), &one) == 0 && ::stat(b.c_str(), &other) == 0 && one.st_dev == other.st_dev &&
           one.st_ino == other.st_ino;
}

// Whether the regular file `file` is empty or starts as a recording does.
bool EmptyOrARecording(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string start = std::string(InputRecording::Magic) + " ";
    std::string head(start.size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    return in.gcount() == 0 || (in.gcount() == static_cast<std::streamsize>(start.size()) && head == start);
}

} // namespace

bool InputRecorder::MayWrite(const fs::path& file, const std::vector<fs::path>& kept, std::string& error) {
    const fs::path resolved = Resolved(file);
    for (const fs::path& own : kept)
        if (SameFile(file, own) || resolved == Resolved(own)) {
            error = file.string() + " is the game's own " + own.string() + "; record into another file";
            return false;
        }
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (fs::is_directory(status)) {
        error = file.string() + " is a directory";
        return false;
    }
    // A device or a pipe (/dev/null, a terminal) loses nothing by being written.
    if (fs::is_regular_file(status) && !EmptyOrARecording(file)) {
        error = file.string() + " holds something other than a recording; it is left as it is";
        return false;
    }
    return true;
}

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
