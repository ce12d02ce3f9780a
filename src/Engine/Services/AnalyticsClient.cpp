#include "Engine/Services/AnalyticsClient.h"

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

// Lines kept for a later write while the log cannot be written; beyond this the oldest are dropped (they
// stay in Events()).
constexpr std::size_t MaxUnwrittenLines = 4096;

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

// An empty file counts as ending in one; a file that cannot be read is taken as it is.
bool EndsWithNewline(int file) {
    struct stat info {};
    if (::fstat(file, &info) != 0 || info.st_size == 0) return true;
    char last = '\n';
    ssize_t count;
    do
        count = ::pread(file, &last, 1, info.st_size - 1);
    while (count < 0 && errno == EINTR);
    return count != 1 || last == '\n';
}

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
    if (_file >= 0) ::close(_file);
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
    if (_unwritten.size() > MaxUnwrittenLines) _unwritten.erase(_unwritten.begin());

    std::string reason;
    if (_file < 0) {
        std::error_code error;
        std::filesystem::create_directories(_folder, error);
        // O_APPEND puts each write at the current end, so two clients (or two runs) never overwrite lines.
        // Read access is only for the last byte, below.
        _file = ::open(FilePath().c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (_file < 0) reason = std::strerror(errno);
        // A run that died mid-line (a crash, a full disk) left a line without its end: this run's first
        // line must not be glued onto it.
        if (_file >= 0 && !EndsWithNewline(_file)) _brokenLine = true;
    }
    std::size_t written = 0;
    if (_file >= 0) {
        for (; written < _unwritten.size(); ++written) {
            if (!WriteAll(_unwritten[written])) {
                reason = std::strerror(errno);
                break;
            }
        }
        _unwritten.erase(_unwritten.begin(), _unwritten.begin() + static_cast<std::ptrdiff_t>(written));
    }
    if (_unwritten.empty()) {
        if (_failing) Log::Info("Analytics events are being written to " + FilePath().string() + " again.");
        _failing = false;
        return;
    }
    if (!_failing)
        Log::Error("Cannot write analytics events to " + FilePath().string() + ": " + reason +
                   ". They are kept and written when the file can be written again.");
    _failing = true;
    // Reopen next time: the file may have been removed or its folder fixed in the meantime.
    if (_file >= 0) ::close(_file);
    _file = -1;
}

bool AnalyticsClient::WriteAll(const std::string& text) {
    // A line cut short by an earlier failure would swallow this one; a newline keeps the log parseable.
    if (_brokenLine) {
        if (::write(_file, "\n", 1) != 1) return false;
        _brokenLine = false;
    }
    // One write per line in the normal case, so a concurrent appender cannot interleave inside it.
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t count = ::write(_file, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            if (count == 0) errno = EIO;
            _brokenLine = done > 0;
            return false;
        }
        done += static_cast<std::size_t>(count);
    }
    return true;
}

} // namespace Engine
