// Shared pieces of the services tests: a scratch folder removed afterwards, and a log recorder.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "Engine/Core/Log.h"

namespace ServicesTest {

class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::path(testing::TempDir()) / "tarnfield-services-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        if (!made) throw std::runtime_error("mkdtemp failed");
        _path = made;
    }
    ~TempFolder() {
        std::error_code error;
        // A test may have left a folder read-only; make everything removable first.
        for (auto it = std::filesystem::recursive_directory_iterator(_path, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, error);
        std::filesystem::permissions(_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(_path, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

class LogRecorder {
public:
    LogRecorder() {
        _previous =
            Engine::Log::SetCapture([this](const Engine::LogEntry& entry) { _entries.push_back(entry); });
        Engine::Log::SetEcho(false);
    }
    ~LogRecorder() {
        Engine::Log::SetCapture(std::move(_previous));
        Engine::Log::SetEcho(true);
    }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    std::vector<Engine::LogEntry> Of(Engine::LogLevel level) const {
        std::vector<Engine::LogEntry> found;
        std::copy_if(_entries.begin(), _entries.end(), std::back_inserter(found),
                     [level](const Engine::LogEntry& entry) { return entry.level == level; });
        return found;
    }
    std::size_t Count(Engine::LogLevel level) const { return Of(level).size(); }
    void Clear() { _entries.clear(); }

private:
    std::vector<Engine::LogEntry> _entries;
    Engine::Log::Capture _previous;
};

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

} // namespace ServicesTest
