// Watches a content folder and its subfolders for edited content files (*.json): through inotify on Linux,
// or by comparing every file's time and size a few times a second where inotify cannot be had. A file is
// reported once it has settled: no change to it for SettleSeconds, so that an editor saving in several
// writes (truncate, then write) is reported once, whole, and never half-written.
// Not in the browser build: a page has no content folder to edit.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Engine {

class ContentWatcher {
public:
    static constexpr double SettleSeconds = 0.1;
    // How often the fallback looks at every file.
    static constexpr double ScanSeconds = 0.25;

    // Starts watching `folder` at once; `notifications` false takes the fallback even where inotify works.
    explicit ContentWatcher(std::filesystem::path folder, bool notifications = true);
    ~ContentWatcher();
    ContentWatcher(const ContentWatcher&) = delete;
    ContentWatcher& operator=(const ContentWatcher&) = delete;

    // True when inotify tells of changes; false when the folder is scanned instead.
    bool Notified() const { return _inotify >= 0; }
    // The files changed (made, written, moved in or removed) since the last call and settled by now, as
    // paths relative to the folder with '/' between names ("templates/levels/Level-1.json"), in order.
    // Never blocks.
    std::vector<std::string> Settled();

private:
    using Clock = std::chrono::steady_clock;
    struct Stamp {
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };

    void WatchTree(const std::filesystem::path& directory, bool report);
    void ReadNotifications();
    void Scan();
    std::map<std::string, Stamp> Stamps() const;
    void Touched(const std::string& relative);
    std::string Relative(const std::filesystem::path& path) const;

    std::filesystem::path _folder;
    int _inotify = -1;
    std::map<int, std::filesystem::path> _directories; // by inotify watch
    std::map<std::string, Stamp> _stamps;              // the fallback's last look
    Clock::time_point _lastScan;
    std::map<std::string, Clock::time_point> _pending; // by file, its last change
};

} // namespace Engine
