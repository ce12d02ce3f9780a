// The engine log: info, warning and error lines, optionally naming the object they concern. Lines go to
// stderr, or to the sink a platform installs in its place, and to any capture installed (the test harness
// installs one).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Engine {

class Object;

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string message;
    std::string context; // name of the context object, empty when none was given
};

class Log {
public:
    static void Info(std::string_view message, const Object* context = nullptr);
    static void Warning(std::string_view message, const Object* context = nullptr);
    static void Error(std::string_view message, const Object* context = nullptr);
    static void Write(LogLevel level, std::string_view message, const Object* context = nullptr);

    // Replaces the capture (empty function: none). Returns the previous one.
    using Capture = std::function<void(const LogEntry&)>;
    static Capture SetCapture(Capture capture);
    // Whether lines also go to stderr or the sink (on by default).
    static void SetEcho(bool echo);
    // Where echoed lines are written instead of stderr (empty function: stderr again), for a platform whose
    // console keeps the levels apart. It is given the level and the whole line, "[info] message (context)".
    // Returns the previous one.
    using Sink = std::function<void(LogLevel, const std::string& line)>;
    static Sink SetSink(Sink sink);
};

} // namespace Engine
