#include "Engine/Services/AnalyticsClient.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "Engine/Core/Log.h"

namespace Engine {

namespace {

// A report timestamp, so the wall clock is the right source here (game timing never uses it).
std::string UtcTimestamp() {
    using namespace std::chrono;
    auto now = system_clock::now();
    auto seconds = floor<std::chrono::seconds>(now);
    auto millis = duration_cast<milliseconds>(now - seconds).count();
    std::time_t whole = system_clock::to_time_t(seconds);
    std::tm utc{};
    gmtime_r(&whole, &utc);
    char text[64]; // room for any int the compiler thinks a field could hold
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

// 64 random bits as 16 hex digits: tells sessions apart and says nothing about the player or the device.
std::string NewSessionId() {
    std::random_device device;
    uint64_t bits = (static_cast<uint64_t>(device()) << 32) ^ static_cast<uint64_t>(device());
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return text;
}

// Reads exactly `size` bytes at `offset`; false when the file gives fewer.
bool ReadAt(int file, char* into, std::size_t size, off_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count = ::pread(file, into + done, size - done, offset + static_cast<off_t>(done));
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

// `done` counts what was written, also when the write fails part of the way.
bool WriteWhole(int file, const char* text, std::size_t size, std::size_t* written = nullptr) {
    std::size_t scratch = 0;
    std::size_t& done = written ? *written : scratch;
    done = 0;
    while (done < size) {
        const ssize_t count = ::write(file, text + done, size - done);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            if (count == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(count);
    }
    return true;
}

// The offset just past the last newline of the first `size` bytes (0 when there is none), or -1 when the
// file cannot be read.
off_t PastLastNewline(int file, off_t size) {
    char chunk[4096];
    for (off_t end = size; end > 0;) {
        const off_t begin = std::max<off_t>(0, end - static_cast<off_t>(sizeof chunk));
        const auto count = static_cast<std::size_t>(end - begin);
        if (!ReadAt(file, chunk, count, begin)) return -1;
        for (std::size_t i = count; i-- > 0;)
            if (chunk[i] == '\n') return begin + static_cast<off_t>(i) + 1;
        end = begin;
    }
    return 0;
}

// Why the log cannot be opened when a folder stands at its path.
constexpr std::string_view FolderInTheWay = "a folder stands in its place";

// The log's lines are far shorter; a longer tail is not one event cut short of its newline.
constexpr off_t MaxWholeTail = 1 << 20;

} // namespace

std::string_view ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
    case ProgressionStatus::Start:
        return "start";
    case ProgressionStatus::Complete:
        return "complete";
    case ProgressionStatus::Fail:
        return "fail";
    }
    return "unknown";
}

AnalyticsClient::AnalyticsClient() = default;

AnalyticsClient::AnalyticsClient(std::filesystem::path folder) : _folder(std::move(folder)) {}

AnalyticsClient::~AnalyticsClient() {
    // A last try for what was held back (a folder in the log's place may be gone by now), and a word for
    // what cannot be written at all, rather than nothing.
    if (!_unwritten.empty()) {
        std::string line = std::move(_unwritten.back());
        _unwritten.pop_back();
        Append(std::move(line));
    }
    if (!_unwritten.empty())
        Log::Warning(std::to_string(_unwritten.size()) + " analytics events could not be written to " +
                     FilePath().string() + " and are lost with this run.");
    Close();
}

std::filesystem::path AnalyticsClient::FilePath() const {
    return _folder.empty() ? std::filesystem::path() : _folder / std::string(FileName);
}

void AnalyticsClient::Initialize() {
    _sessionId = NewSessionId();
}

void AnalyticsClient::ProgressionEvent(ProgressionStatus status, std::string_view name) {
    if (!IsInitialized()) {
        if (!_warnedImplicit) {
            _warnedImplicit = true;
            Log::Warning("Analytics event before Analytics::Initialize; starting a session now.");
        }
        Initialize();
    }
    AnalyticsEvent event{status, std::string(name), UtcTimestamp()};
    if (!_folder.empty()) {
        nlohmann::ordered_json line = {
            {"time", event.time},     {"session", _sessionId},
            {"event", "progression"}, {"status", ProgressionStatusName(status)},
            {"name", event.name},
        };
        // Invalid UTF-8 in a name becomes U+FFFD instead of an exception out of the game's call.
        Append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    }
    _events.push_back(std::move(event));
}

void AnalyticsClient::Append(std::string line) {
    _unwritten.push_back(std::move(line));

    std::string reason;
    NoticeRemoval();
    if (_file < 0) reason = Open();
    if (_file >= 0) {
        for (; !_unwritten.empty(); _unwritten.pop_front()) {
            if (!WriteAll(_unwritten.front())) {
                reason = std::strerror(errno);
                break;
            }
        }
    }
    if (_unwritten.empty()) {
        if (_failing) {
            Log::Info("Analytics events are being written to " + FilePath().string() + " again.");
            if (_dropped > 0)
                Log::Warning(std::to_string(_dropped) + " of them were dropped: at most " +
                             std::to_string(MaxUnwrittenLines) +
                             " analytics events are kept while the log cannot be written.");
        }
        _failing = false;
        _dropped = 0;
        return;
    }
    for (; _unwritten.size() > MaxUnwrittenLines; _unwritten.pop_front())
        ++_dropped;
    if (!_failing) {
        if (reason == FolderInTheWay)
            Log::Warning("The analytics log " + FilePath().string() +
                         " is a folder; events are kept in memory (at most " +
                         std::to_string(MaxUnwrittenLines) + ") and written once a file can be made there.");
        else
            Log::Error("Cannot write analytics events to " + FilePath().string() + ": " + reason +
                       ". They are kept and written when the file can be written again.");
    }
    _failing = true;
    // Reopen next time: the file may have been removed or its folder fixed in the meantime.
    Close();
}

bool AnalyticsClient::NoticeRemoval() {
    if (_file < 0) return false;
    struct stat atPath {};
    if (::stat(FilePath().c_str(), &atPath) == 0) {
        if (FileId{atPath.st_dev, atPath.st_ino} == _fileId) return false;
        Close();
        // A folder in its place is said by the open that meets it.
        if (!S_ISDIR(atPath.st_mode))
            Log::Warning("The analytics log " + FilePath().string() +
                         " was replaced while the game ran; events go on in the file now there.");
        return true;
    }
    // Any other failure says nothing about the file; the open one is written on.
    if (errno != ENOENT && errno != ENOTDIR) return false;
    Close();
    Log::Warning("The analytics log " + FilePath().string() +
                 " was removed while the game ran; a new one is started there.");
    return true;
}

std::string AnalyticsClient::Open() {
    std::error_code error;
    std::filesystem::create_directories(_folder, error);
    struct stat atPath {};
    if (::stat(FilePath().c_str(), &atPath) == 0 && S_ISDIR(atPath.st_mode))
        return std::string(FolderInTheWay);
    // O_APPEND puts each write at the current end, so two clients (or two runs) never overwrite lines.
    // Read access is for mending the last line, below.
    _file = ::open(FilePath().c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (_file < 0) return std::strerror(errno);
    struct stat info {};
    if (::fstat(_file, &info) == 0) _fileId = {info.st_dev, info.st_ino};
    MendTornTail();
    _cutShort = false;
    return "";
}

void AnalyticsClient::MendTornTail() {
    struct stat info {};
    if (::fstat(_file, &info) != 0 || info.st_size == 0) return;
    const off_t size = info.st_size;
    const off_t cut = PastLastNewline(_file, size);
    if (cut < 0 || cut == size) return; // unreadable (taken as it is), or whole

    std::string tail;
    if (size - cut <= MaxWholeTail) {
        tail.resize(static_cast<std::size_t>(size - cut));
        if (!ReadAt(_file, tail.data(), tail.size(), cut)) return;
        // A whole event that only lacks its newline (the write of the newline was what failed) stays.
        const nlohmann::json value = nlohmann::json::parse(tail, nullptr, false);
        if (!value.is_discarded() && value.is_object()) {
            WriteWhole(_file, "\n", 1);
            return;
        }
        // The start of the line this client failed to write last time: it is written whole now.
        if (_cutShort && !_unwritten.empty() && _unwritten.front().starts_with(tail)) {
            if (::ftruncate(_file, cut) != 0) WriteWhole(_file, "\n", 1);
            return;
        }
    }

    // Kept aside first, then cut: a crash in between leaves the fragment twice, never nowhere.
    const std::filesystem::path tornPath = _folder / std::string(TornFileName);
    const int torn = ::open(tornPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    bool copied = torn >= 0;
    char chunk[65536];
    for (off_t at = cut; copied && at < size;) {
        const auto count = static_cast<std::size_t>(std::min<off_t>(size - at, sizeof chunk));
        copied = ReadAt(_file, chunk, count, at) && WriteWhole(torn, chunk, count);
        at += static_cast<off_t>(count);
    }
    copied = copied && WriteWhole(torn, "\n", 1);
    const std::string kept =
        copied ? " and kept in " + tornPath.string() + "."
               : "; it could not be kept in " + tornPath.string() + ": " + std::strerror(errno) + ".";
    if (torn >= 0) ::close(torn);

    const std::string what = "The analytics log " + FilePath().string() + " ended in a line cut short (" +
                             std::to_string(size - cut) +
                             " bytes), as a crash in the middle of a write leaves it";
    if (::ftruncate(_file, cut) != 0) {
        // Cannot cut: at least this run's lines start on a line of their own.
        const std::string why = std::strerror(errno);
        WriteWhole(_file, "\n", 1);
        Log::Warning(what + "; it could not be cut off: " + why + ".");
        return;
    }
    Log::Warning(what + "; it was cut off" + kept);
}

bool AnalyticsClient::WriteAll(const std::string& text) {
    // One write per line in the normal case, so a concurrent appender cannot interleave inside it. A line
    // cut short stays in the file until the log is opened again, which cuts it off (above).
    std::size_t written = 0;
    const bool whole = WriteWhole(_file, text.data(), text.size(), &written);
    _cutShort = !whole && written > 0;
    return whole;
}

void AnalyticsClient::Close() {
    if (_file >= 0) ::close(_file);
    _file = -1;
    _fileId = {};
}

} // namespace Engine
