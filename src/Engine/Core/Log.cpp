#include "Engine/Core/Log.h"

#include <cstdio>

#include "Engine/Core/Object.h"

namespace Engine {

namespace {
Log::Capture& CaptureSlot() {
    static Log::Capture capture;
    return capture;
}
Log::Sink& SinkSlot() {
    static Log::Sink sink;
    return sink;
}
bool& EchoSlot() {
    static bool echo = true;
    return echo;
}
const char* LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}
} // namespace

void Log::Info(std::string_view message, const Object* context) {
    Write(LogLevel::Info, message, context);
}
void Log::Warning(std::string_view message, const Object* context) {
    Write(LogLevel::Warning, message, context);
}
void Log::Error(std::string_view message, const Object* context) {
    Write(LogLevel::Error, message, context);
}

void Log::Write(LogLevel level, std::string_view message, const Object* context) {
    LogEntry entry{level, std::string(message), context ? context->Name() : std::string()};
    if (EchoSlot()) {
        std::string line = std::string("[") + LevelName(level) + "] " + entry.message;
        if (!entry.context.empty()) line += " (" + entry.context + ")";
        if (SinkSlot())
            SinkSlot()(level, line);
        else
            std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (CaptureSlot()) CaptureSlot()(entry);
}

Log::Capture Log::SetCapture(Capture capture) {
    // The move leaves the slot in an unspecified state, so it must be assigned next, even when the
    // new capture is empty.
    Capture previous = std::move(CaptureSlot());
    CaptureSlot() = std::move(capture);
    return previous;
}

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(SinkSlot());
    SinkSlot() = std::move(sink);
    return previous;
}

void Log::SetEcho(bool echo) {
    EchoSlot() = echo;
}

} // namespace Engine
