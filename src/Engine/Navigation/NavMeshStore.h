// Internal to Engine/Navigation: one baked Detour navigation mesh with the query and filter every agent of
// the scene shares. It includes Detour headers, so only this module's sources include it.
#pragma once

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <string>

#include "Engine/Math/Math.h"
#include "Engine/Navigation/NavMeshBaker.h"
#include "Engine/Navigation/NavMeshSettings.h"

namespace Engine {

class NavMeshStore {
public:
    // Search nodes of the shared query: enough for a path across a few thousand polygons.
    static constexpr int MaxSearchNodes = 4096;

    // Takes `tile`: the mesh owns and frees the tile memory, and it is freed here too when making the mesh
    // fails. Null on failure, with the reason in `error`.
    static std::unique_ptr<NavMeshStore> Create(NavMeshTileData tile, const NavMeshSettings& settings,
                                                std::string& error);
    ~NavMeshStore();
    NavMeshStore(const NavMeshStore&) = delete;
    NavMeshStore& operator=(const NavMeshStore&) = delete;

    // Careful: the query keeps search state between calls; it serves the main thread only.
    const dtNavMeshQuery& Query() const { return *_query; }
    const dtQueryFilter& Filter() const { return _filter; }
    const NavMeshSettings& Settings() const { return _settings; }
    int PolygonCount() const { return _polygonCount; }

    // The nearest walkable polygon to `point` inside the box of `halfExtents` around it, and the nearest
    // point on it; 0 when there is none.
    dtPolyRef Nearest(const Vector3& point, const Vector3& halfExtents, Vector3& onMesh) const;
    // Where an agent standing at `point` is: a box of about its own size.
    dtPolyRef Locate(const Vector3& point, Vector3& onMesh) const;
    // The nearest polygon in ever wider boxes, from the agent's size up to `maxHalfWidth` across: a
    // destination off the mesh still finds the mesh near it, and one on it costs a single small query.
    dtPolyRef NearestWidening(const Vector3& point, float maxHalfWidth, Vector3& onMesh) const;
    // The surface height under `point` on `ref`; point.y when Detour cannot tell.
    float Height(dtPolyRef ref, const Vector3& point) const;

private:
    NavMeshStore() = default;
    dtNavMesh* _mesh = nullptr;       // owns the tile data
    dtNavMeshQuery* _query = nullptr; // reads _mesh
    dtQueryFilter _filter;
    NavMeshSettings _settings;
    int _polygonCount = 0;
};

} // namespace Engine
