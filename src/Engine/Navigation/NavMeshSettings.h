// The agent size and voxel resolution a navigation mesh is baked for. One mesh serves one agent size: every
// agent of the scene walks the mesh baked for these values.
#pragma once

namespace Engine {

struct NavMeshSettings {
    // Agents keep this far from walls, ledges and obstacles.
    float agentRadius = 0.5f;
    // Places with less head room than this are not walkable.
    float agentHeight = 2.0f;
    // Steps up or down this high are walked over.
    float maxClimb = 0.4f;
    // Surfaces steeper than this (degrees from horizontal) are not walkable; 0 up to below 90.
    float maxSlope = 45.0f;
    // Horizontal and vertical voxel size. Smaller is more exact and slower to bake; a cell size of about a
    // third of the agent radius keeps passages of twice the radius open.
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    // Walkable islands smaller than this (square units) are dropped as noise.
    float minRegionArea = 1.0f;

    bool operator==(const NavMeshSettings&) const = default;
};

} // namespace Engine
