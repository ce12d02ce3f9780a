/*
 * Turns an exception that escaped a handler into one error line in the log. RunGuarded passes the
 * call to the inline template, whose catch-all block calls ReportEscaped while the exception is
 * still current.
 */
#include "Engine/Core/Event.h"

#include <fmt/format.h>

#include "Engine/Core/Log.h"
#include "Engine/Core/TypeName.h"

namespace Engine {

void ReportEscaped(const Object* subscriber, const char* what) {
    auto report = [&](const char* message) {
        if (!subscriber) {
            Log::Error(fmt::format("Exception in {}: {}", what, message));
            return;
        }
        Log::Error(fmt::format("Exception in {}.{} on \"{}\": {}", TypeName(typeid(*subscriber)), what,
                               subscriber->Name(), message),
                   subscriber);
    };
    try {
        // Rethrows the exception in flight so the clauses below can sort it by type; with none in
        // flight this would end in std::terminate.
        throw;
    } catch (const std::exception& e) {
        report(e.what());
    } catch (...) {
        report("unknown exception");
    }
}

bool RunGuarded(const Object* subscriber, const char* what, const std::function<void()>& call) {
    return RunGuardedInline(subscriber, what, call);
}

} // namespace Engine
