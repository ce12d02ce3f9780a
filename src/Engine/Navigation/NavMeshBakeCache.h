// Internal to Engine/Navigation: the last few successful bakes of a scene, each kept as a copy of its tile
// bytes under exactly the geometry and settings it was baked from. Recast is deterministic, so copying the
// same level again can rebuild its Detour mesh from the kept bytes instead of baking anew.
#pragma once

#include <cstddef>
#include <vector>

#include "Engine/Navigation/NavMeshBaker.h"
#include "Engine/Navigation/NavMeshGeometry.h"
#include "Engine/Navigation/NavMeshSettings.h"

namespace Engine {

class NavMeshBakeCache {
public:
    // Enough for a restart of the current level and a step back and forth between neighbours.
    static constexpr size_t Capacity = 4;

    // A fresh Detour-allocated copy of the tile baked from exactly `geometry` and `settings`, which the
    // caller owns like a baker's tile. False, with `out` empty, when no such bake is kept (or there is no
    // memory for the copy: the caller then bakes as if none were kept).
    bool Find(const NavMeshGeometry& geometry, const NavMeshSettings& settings, NavMeshTileData& out);
    // Keeps a copy of `tile`'s bytes; the caller keeps `tile`. Careful: call it before the tile goes to a
    // Detour mesh, which writes its links into the bytes. Past Capacity the least recently used bake goes.
    // Keeping is only a shortcut, so without memory for the copy the bake is simply not kept.
    void Keep(const NavMeshGeometry& geometry, const NavMeshSettings& settings,
              const NavMeshTileData& tile) noexcept;

    size_t Size() const { return _bakes.size(); }

private:
    struct Bake {
        NavMeshGeometry geometry;
        NavMeshSettings settings;
        std::vector<unsigned char> bytes;
        int polygonCount = 0;
    };
    std::vector<Bake> _bakes; // most recently used first
};

} // namespace Engine
