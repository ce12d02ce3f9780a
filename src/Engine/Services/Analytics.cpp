/*
 * Forwards each call to whichever client the slot holds at that moment, or to the fallback while
 * it is null.
 */
#include "Engine/Services/Analytics.h"

namespace Engine {

namespace {

AnalyticsClient*& InstalledSlot() {
    static AnalyticsClient* installed = nullptr;
    return installed;
}

AnalyticsClient& Fallback() {
    // Built on first use and kept until exit, so events it recorded remain when another client is
    // installed and later removed.
    static AnalyticsClient client;
    return client;
}

} // namespace

void Analytics::Initialize() {
    Current().Initialize();
}

void Analytics::ProgressionEvent(ProgressionStatus status, std::string_view name) {
    Current().ProgressionEvent(status, name);
}

AnalyticsClient* Analytics::Install(AnalyticsClient* client) {
    AnalyticsClient* previous = InstalledSlot();
    InstalledSlot() = client;
    return previous;
}

AnalyticsClient& Analytics::Current() {
    AnalyticsClient* installed = InstalledSlot();
    return installed ? *installed : Fallback();
}

} // namespace Engine
