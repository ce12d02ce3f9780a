#include "Engine/Core/Event.h"

#include <fmt/format.h>

#include "Engine/Core/Log.h"
#include "Engine/Core/TypeName.h"

namespace Engine {

bool RunGuarded(const Object* subscriber, const char* what, const std::function<void()>& call) {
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
        call();
        return true;
    } catch (const std::exception& e) {
        report(e.what());
    } catch (...) {
        report("unknown exception");
    }
    return false;
}

} // namespace Engine
