/*
 * Turns a type's ABI name into a readable one with dots between scopes, Engine::Scene becoming
 * Engine.Scene. If demangling fails, the raw name is used.
 */
#include "Engine/Core/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace Engine {

std::string TypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc buffer, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    std::string dotted;
    dotted.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            dotted += '.';
            ++i;
        } else {
            dotted += name[i];
        }
    }
    return dotted;
}

} // namespace Engine
