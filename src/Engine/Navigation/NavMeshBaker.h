// Internal to Engine/Navigation: turns world-space triangles into Detour tile data with Recast. Kept out of
// the public headers so nothing outside this module sees a Recast or Detour type.
#pragma once

#include <string>

#include "Engine/Navigation/NavMeshGeometry.h"
#include "Engine/Navigation/NavMeshSettings.h"

namespace Engine {

// Tile data made by the bake. The data is Detour-allocated; whoever gets it frees it with dtFree or hands it
// to a dtNavMesh that frees it (DT_TILE_FREE_DATA).
struct NavMeshTileData {
    unsigned char* data = nullptr;
    int size = 0;
    int polygonCount = 0;
};

class NavMeshBaker {
public:
    // Polygon flag of every walkable polygon; queries include exactly this flag.
    static constexpr unsigned short WalkFlag = 1;

    // Bakes one tile covering all of `geometry`. False, with the reason in `error`, when the settings are
    // out of range, nothing is walkable or a Recast step fails.
    static bool Bake(const NavMeshGeometry& geometry, const NavMeshSettings& settings, NavMeshTileData& out,
                     std::string& error);
    // Frees a baked tile that no mesh took, for callers that only read its bytes.
    static void Free(NavMeshTileData& tile);
    // The reason settings cannot be baked with, empty when they can.
    static std::string CheckSettings(const NavMeshSettings& settings);
};

} // namespace Engine
