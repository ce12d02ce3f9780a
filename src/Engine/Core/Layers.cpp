/*
 * Keeps one table of 32 layer names, built on first use, in which an empty string marks a free
 * slot. Look-ups scan it in index order, Define fills free slots but never renames a taken one,
 * and GetMask turns names into bits through the same look-up.
 */
#include "Engine/Core/Layers.h"

#include <array>

namespace Engine {

namespace {
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n{};
        const char* builtIn[] = {"Default",        "Obstacle", "Player",      "Enemy",
                                 "Target",         "Ground",   "Trigger",     "UI",
                                 "Ignore Raycast", "Ragdoll",  "Collectable", "Projectile"};
        for (size_t i = 0; i < std::size(builtIn); ++i)
            n[i] = builtIn[i];
        return n;
    }();
    return names;
}
} // namespace

int Layers::NameToLayer(std::string_view name) {
    // Free slots hold empty strings, so without this test an empty name would match the first of
    // them.
    if (name.empty()) return -1;
    auto& names = Names();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return Names()[static_cast<size_t>(layer)];
}

bool Layers::Define(int layer, std::string_view name) {
    if (layer < 0 || layer >= 32 || name.empty()) return false;
    auto& slot = Names()[static_cast<size_t>(layer)];
    if (!slot.empty()) return slot == name;
    // A name belongs to one layer at most: Define(12, "Player") fails because layer 2 has it.
    if (NameToLayer(name) >= 0) return false;
    slot = std::string(name);
    return true;
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask;
    // "Player" and "Ground" are layers 2 and 5, so together they give 0x4 | 0x20 = 0x24.
    for (auto name : names)
        if (int layer = Layers::NameToLayer(name); layer >= 0) mask.bits |= 1u << layer;
    return mask;
}

} // namespace Engine
