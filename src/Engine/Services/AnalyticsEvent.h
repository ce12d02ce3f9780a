// One analytics event as the client recorded it, and the progression statuses the game reports.
#pragma once

#include <string>
#include <string_view>

namespace Engine {

enum class ProgressionStatus { Start, Complete, Fail };

// The status as written in the event log: "start", "complete", "fail".
std::string_view ProgressionStatusName(ProgressionStatus status);

struct AnalyticsEvent {
    ProgressionStatus status;
    std::string name;
    std::string time; // ISO-8601 UTC with milliseconds, as written to the log
};

} // namespace Engine
