// Captures the engine log in memory while it lives and restores the previous capture afterwards. Lines are
// not echoed to stderr unless TARNFIELD_TEST_LOG is set, to see the log of a failing test.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Log.h"

namespace Testing {

class LogCapture {
public:
    LogCapture() {
        _previous = Engine::Log::SetCapture([this](const Engine::LogEntry& e) { _entries.push_back(e); });
        Engine::Log::SetEcho(std::getenv("TARNFIELD_TEST_LOG") != nullptr);
    }
    ~LogCapture() {
        Engine::Log::SetCapture(std::move(_previous));
        Engine::Log::SetEcho(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Engine::LogEntry>& Entries() const { return _entries; }
    std::vector<Engine::LogEntry> Of(Engine::LogLevel level) const {
        std::vector<Engine::LogEntry> found;
        for (const auto& e : _entries)
            if (e.level == level) found.push_back(e);
        return found;
    }
    std::size_t Count(Engine::LogLevel level) const { return Of(level).size(); }
    // Lines of `level` whose message contains `text`.
    int CountContaining(Engine::LogLevel level, std::string_view text) const {
        int count = 0;
        for (const auto& e : _entries)
            if (e.level == level && e.message.find(text) != std::string::npos) ++count;
        return count;
    }
    void Clear() { _entries.clear(); }

private:
    std::vector<Engine::LogEntry> _entries;
    Engine::Log::Capture _previous;
};

} // namespace Testing
