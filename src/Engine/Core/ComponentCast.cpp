#include "Engine/Core/ComponentCast.h"

#include <unordered_map>

namespace Engine {

namespace {
// Keyed by the type_info's address: a class whose type_info exists twice (two shared objects) gets two ids,
// which costs a second dynamic_cast and nothing else.
std::unordered_map<const std::type_info*, uint32_t>& Ids() {
    static std::unordered_map<const std::type_info*, uint32_t> ids;
    return ids;
}
} // namespace

uint32_t ComponentTypes::IdOf(const std::type_info& type) {
    auto& ids = Ids();
    auto [it, added] = ids.try_emplace(&type, static_cast<uint32_t>(ids.size() + 1));
    return it->second;
}

uint32_t ComponentTypes::Count() {
    return static_cast<uint32_t>(Ids().size() + 1);
}

} // namespace Engine
