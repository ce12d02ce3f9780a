// Records the game's analytics events: in memory always, and, when given a folder, as one JSON line per
// event appended to analytics.jsonl there, each line on disk before the call returns. Every line of the log
// is one JSON object: a line an earlier run left cut short is cut off when the log is opened (and kept in
// analytics.jsonl.torn), and a log removed, replaced or blocked by a folder while the game runs is noticed
// at the next event.
#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Services/AnalyticsEvent.h"

namespace Engine {

class AnalyticsClient {
public:
    static constexpr std::string_view FileName = "analytics.jsonl";
    // Where a line cut short by a crash goes when the log is opened again, one fragment a line.
    static constexpr std::string_view TornFileName = "analytics.jsonl.torn";
    // Lines kept for a later write while the log cannot be written; beyond this the oldest are dropped
    // (they stay in Events()).
    static constexpr std::size_t MaxUnwrittenLines = 4096;

    // A client that keeps events in memory only (what the test harness installs).
    AnalyticsClient();
    // A client that also appends to `folder`/analytics.jsonl; the folder is created at the first write.
    explicit AnalyticsClient(std::filesystem::path folder);
    ~AnalyticsClient();
    AnalyticsClient(const AnalyticsClient&) = delete;
    AnalyticsClient& operator=(const AnalyticsClient&) = delete;

    // Starts a new session with a fresh random id; events after it carry that id.
    void Initialize();
    bool IsInitialized() const { return !_sessionId.empty(); }
    const std::string& SessionId() const { return _sessionId; }

    // Records a progression event. Before Initialize, a session is started implicitly and a warning logged
    // once, so no event is lost to a startup-order mistake. Each write first checks that the path still
    // names the file the client has open: a log removed or replaced is logged once and the file now at the
    // path (made afresh when there is none) takes this and later lines. A write failure, a folder in the
    // log's place included, is logged once, and the line is kept (up to MaxUnwrittenLines) and written, in
    // order, before the next line once the file can be written again.
    void ProgressionEvent(ProgressionStatus status, std::string_view name);

    const std::vector<AnalyticsEvent>& Events() const { return _events; }
    void ClearEvents() { _events.clear(); }
    // The event log; empty for an in-memory client.
    std::filesystem::path FilePath() const;

private:
    // Which file an open descriptor or a path names.
    struct FileId {
        unsigned long long device = 0;
        unsigned long long inode = 0;
        bool operator==(const FileId&) const = default;
    };

    void Append(std::string line);
    // Closes the log when the path no longer names it, saying why; true when it was closed so.
    bool NoticeRemoval();
    // Opens the log (making its folder and the file when missing) and mends a torn last line; empty on
    // success, else why it cannot be written.
    std::string Open();
    // Cuts off whatever follows the log's last newline, keeping it in the torn file, unless it is a whole
    // JSON object, which gets its newline instead.
    void MendTornTail();
    bool WriteAll(const std::string& text);
    void Close();

    std::filesystem::path _folder;
    std::string _sessionId;
    std::vector<AnalyticsEvent> _events;
    std::deque<std::string> _unwritten; // lines not yet in the log, oldest first
    std::size_t _dropped = 0;           // held-back lines dropped past the bound since the last good write
    int _file = -1;
    FileId _fileId;
    bool _failing = false;  // a write failure has been logged and nothing written since
    bool _cutShort = false; // the last failed write left the start of its line in the log
    bool _warnedImplicit = false;
};

} // namespace Engine
