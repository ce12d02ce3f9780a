/*
 * Stores baked tiles in a short list ordered by use: Find matches geometry and settings by
 * equality and hands out a copy, while Keep adds a copy at the front.
 */
#include "Engine/Navigation/NavMeshBakeCache.h"

#include <DetourAlloc.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace Engine {

bool NavMeshBakeCache::Find(const NavMeshGeometry& geometry, const NavMeshSettings& settings,
                            NavMeshTileData& out) {
    out = {};
    const auto found = std::find_if(_bakes.begin(), _bakes.end(), [&](const Bake& bake) {
        return bake.settings == settings && bake.geometry == geometry;
    });
    if (found == _bakes.end()) return false;
    // Moves the hit to the front and keeps the others in order: A, B, C with a hit on C becomes C,
    // A, B.
    std::rotate(_bakes.begin(), found, found + 1);
    const Bake& bake = _bakes.front();
    // Detour's own allocator, so that dtFree can release the copy.
    auto* data = static_cast<unsigned char*>(dtAlloc(bake.bytes.size(), DT_ALLOC_PERM));
    if (!data) return false;
    std::memcpy(data, bake.bytes.data(), bake.bytes.size());
    out.data = data;
    out.size = static_cast<int>(bake.bytes.size());
    out.polygonCount = bake.polygonCount;
    return true;
}

void NavMeshBakeCache::Keep(const NavMeshGeometry& geometry, const NavMeshSettings& settings,
                            const NavMeshTileData& tile) noexcept {
    if (!tile.data || tile.size <= 0) return;
    try {
        // Copied before anything is evicted, so running out of memory here loses no older bake.
        Bake bake{geometry, settings, std::vector<unsigned char>(tile.data, tile.data + tile.size),
                  tile.polygonCount};
        if (_bakes.size() >= Capacity) _bakes.pop_back();
        _bakes.insert(_bakes.begin(), std::move(bake));
    } catch (const std::bad_alloc&) {
    }
}

} // namespace Engine
