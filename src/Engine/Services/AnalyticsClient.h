// Records the game's analytics events: in memory always, and, when given a folder, as one JSON line per
// event appended to analytics.jsonl there, each line on disk before the call returns.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Services/AnalyticsEvent.h"

namespace Engine {

class AnalyticsClient {
public:
    static constexpr std::string_view FileName = "analytics.jsonl";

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
    // once, so no event is lost to a startup-order mistake. A write failure is logged once and the line is
    // kept and written, in order, before the next line once the file can be written again.
    void ProgressionEvent(ProgressionStatus status, std::string_view name);

    const std::vector<AnalyticsEvent>& Events() const { return _events; }
    void ClearEvents() { _events.clear(); }
    // The event log; empty for an in-memory client.
    std::filesystem::path FilePath() const;

private:
    void Append(std::string line);
    bool WriteAll(const std::string& text);

    std::filesystem::path _folder;
    std::string _sessionId;
    std::vector<AnalyticsEvent> _events;
    std::vector<std::string> _unwritten; // lines a failed write left over, oldest first
    int _file = -1;
    bool _failing = false;    // a write failure has been logged and nothing written since
    bool _brokenLine = false; // the file ends mid-line (a failed write, an earlier run): start a new line
    bool _warnedImplicit = false;
};

} // namespace Engine
