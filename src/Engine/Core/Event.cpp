#include "Engine/Core/Event.h"

#include <fmt/format.h>

#include "Engine/Core/Log.h"
#include "Engine/Core/TypeName.h"

namespace Engine {

void RunGuarded(const Object* subscriber, const char* what, const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        std::string who = subscriber ? TypeName(typeid(*subscriber)) : std::string("function");
        std::string name = subscriber ? subscriber->Name() : std::string();
        Log::Error(fmt::format("Exception in {}.{} on \"{}\": {}", who, what, name, e.what()), subscriber);
    } catch (...) {
        std::string who = subscriber ? TypeName(typeid(*subscriber)) : std::string("function");
        Log::Error(fmt::format("Exception in {}.{}: unknown exception", who, what), subscriber);
    }
}

} // namespace Engine
