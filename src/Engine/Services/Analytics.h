// The analytics calls the game makes: a static front for the client the app installs. Without one, a
// process-wide in-memory client records the events, so no caller crashes.
#pragma once

#include <string_view>

#include "Engine/Services/AnalyticsClient.h"

namespace Engine {

class Analytics {
public:
    // Starts a new session on the current client.
    static void Initialize();
    static void ProgressionEvent(ProgressionStatus status, std::string_view name);

    // Makes `client` the current one (nullptr: back to the in-memory fallback) and returns the one installed
    // before (nullptr when it was the fallback). The caller keeps ownership and must uninstall it before
    // destroying it.
    static AnalyticsClient* Install(AnalyticsClient* client);
    static AnalyticsClient& Current();
};

} // namespace Engine
