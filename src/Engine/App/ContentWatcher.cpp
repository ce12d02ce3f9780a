#include "Engine/App/ContentWatcher.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

#include "Engine/Core/Log.h"

namespace Engine {

namespace {

constexpr uint32_t WatchedEvents =
    IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM | IN_ATTRIB;

bool IsContentFile(const std::filesystem::path& path) {
    return path.extension() == ".json" && !path.filename().string().starts_with(".");
}

} // namespace

ContentWatcher::ContentWatcher(std::filesystem::path folder, bool notifications)
    : _folder(std::move(folder)) {
    if (notifications) _inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (_inotify >= 0) {
        WatchTree(_folder, false);
        if (_directories.empty()) {
            close(_inotify);
            _inotify = -1;
        }
    }
    if (_inotify < 0) {
        _stamps = Stamps();
        _lastScan = Clock::now();
    }
}

ContentWatcher::~ContentWatcher() {
    if (_inotify >= 0) close(_inotify);
}

std::string ContentWatcher::Relative(const std::filesystem::path& path) const {
    return path.lexically_relative(_folder).generic_string();
}

void ContentWatcher::Touched(const std::string& relative) {
    _pending[relative] = Clock::now();
}

// A folder made under the watched one is watched too; `report` counts the files it arrived with as changed.
void ContentWatcher::WatchTree(const std::filesystem::path& directory, bool report) {
    const int watch = inotify_add_watch(_inotify, directory.c_str(), WatchedEvents);
    if (watch < 0) {
        Log::Warning("content: cannot watch " + directory.string() + ": " + std::strerror(errno));
        return;
    }
    _directories[watch] = directory;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        if (entry.is_directory(error))
            WatchTree(entry.path(), report);
        else if (report && IsContentFile(entry.path()))
            Touched(Relative(entry.path()));
    }
}

void ContentWatcher::ReadNotifications() {
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t length = read(_inotify, buffer, sizeof buffer);
        if (length <= 0) return; // EAGAIN: nothing more for now
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_IGNORED) {
                _directories.erase(event->wd);
                continue;
            }
            auto directory = _directories.find(event->wd);
            if (directory == _directories.end() || event->len == 0) continue;
            const std::filesystem::path path = directory->second / event->name;
            if (event->mask & IN_ISDIR) {
                if (event->mask & (IN_CREATE | IN_MOVED_TO)) WatchTree(path, true);
            } else if (IsContentFile(path)) {
                Touched(Relative(path));
            }
        }
    }
}

std::map<std::string, ContentWatcher::Stamp> ContentWatcher::Stamps() const {
    std::map<std::string, Stamp> stamps;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(_folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file(error) || !IsContentFile(it->path())) continue;
        Stamp stamp{it->last_write_time(error), it->file_size(error)};
        if (!error) stamps[Relative(it->path())] = stamp;
    }
    return stamps;
}

void ContentWatcher::Scan() {
    if (Clock::now() - _lastScan < std::chrono::duration<double>(ScanSeconds)) return;
    _lastScan = Clock::now();
    std::map<std::string, Stamp> now = Stamps();
    for (const auto& [file, stamp] : now)
        if (auto before = _stamps.find(file); before == _stamps.end() || !(before->second == stamp))
            Touched(file);
    for (const auto& [file, stamp] : _stamps)
        if (!now.contains(file)) Touched(file);
    _stamps = std::move(now);
}

std::vector<std::string> ContentWatcher::Settled() {
    if (_inotify >= 0)
        ReadNotifications();
    else
        Scan();
    std::vector<std::string> settled;
    const Clock::time_point now = Clock::now();
    // A scan sees a change only at its next look: a file is settled once a look after it found no more.
    const double settle = _inotify >= 0 ? SettleSeconds : SettleSeconds + ScanSeconds;
    for (auto it = _pending.begin(); it != _pending.end();) {
        if (now - it->second >= std::chrono::duration<double>(settle)) {
            settled.push_back(it->first);
            it = _pending.erase(it);
        } else {
            ++it;
        }
    }
    return settled;
}

} // namespace Engine
