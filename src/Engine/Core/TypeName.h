// Dotted full names of C++ types for log lines: Brackwater::Manager::GameManager reads
// "Brackwater.Manager.GameManager".
#pragma once

#include <string>
#include <typeinfo>

namespace Engine {

std::string TypeName(const std::type_info& type);

template <class T> const std::string& TypeNameOf() {
    static const std::string name = TypeName(typeid(T));
    return name;
}

} // namespace Engine
