// Named layers (32 bits) and masks of them, used by physics queries and contact filtering.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine {

struct LayerMask {
    uint32_t bits = 0;
    constexpr LayerMask() = default;
    constexpr explicit LayerMask(uint32_t b) : bits(b) {}
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    static constexpr LayerMask All() { return LayerMask(0xFFFFFFFFu); }
    static constexpr LayerMask None() { return LayerMask(0u); }
    // The mask of the named layers; unknown names are left out.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    friend constexpr bool operator==(LayerMask, LayerMask) = default;
};

class Layers {
public:
    // Built-in names: 0 "Default", 1 "Obstacle", 2 "Player", 3 "Enemy", 4 "Target", 5 "Ground",
    // 6 "Trigger", 7 "UI", 8 "Ignore Raycast", 9 "Ragdoll", 10 "Collectable", 11 "Projectile".
    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed layer.
    static std::string LayerToName(int layer);
    // Names a free layer; false when the index is out of range or already named otherwise.
    static bool Define(int layer, std::string_view name);
};

} // namespace Engine
