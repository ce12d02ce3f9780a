/*
 * Owns a one-tile Detour navigation mesh together with the query and filter that search it. Create
 * returns a store with both ready, or null with a reason, so lookups use the pointers unchecked.
 * Locate and NearestWidening choose the search box and share Nearest for the lookup.
 */
#include "Engine/Navigation/NavMeshStore.h"

#include <DetourAlloc.h>

#include <algorithm>

namespace Engine {

std::unique_ptr<NavMeshStore> NavMeshStore::Create(NavMeshTileData tile, const NavMeshSettings& settings,
                                                   std::string& error) {
    std::unique_ptr<NavMeshStore> store(new NavMeshStore());
    store->_settings = settings;
    store->_polygonCount = tile.polygonCount;
    store->_mesh = dtAllocNavMesh();
    if (!store->_mesh) {
        dtFree(tile.data);
        error = "out of memory for the navigation mesh";
        return nullptr;
    }
    if (dtStatusFailed(store->_mesh->init(tile.data, tile.size, DT_TILE_FREE_DATA))) {
        dtFree(tile.data); // a failed init does not take the data
        error = "Detour refused the tile data";
        return nullptr;
    }
    // The mesh owns the tile data from here on, so a failure below leaves all cleanup to the
    // store's destructor.
    store->_query = dtAllocNavMeshQuery();
    if (!store->_query || dtStatusFailed(store->_query->init(store->_mesh, MaxSearchNodes))) {
        error = "making the navigation query failed";
        return nullptr;
    }
    store->_filter.setIncludeFlags(NavMeshBaker::WalkFlag);
    store->_filter.setExcludeFlags(0);
    return store;
}

NavMeshStore::~NavMeshStore() {
    dtFreeNavMeshQuery(_query);
    dtFreeNavMesh(_mesh);
}

dtPolyRef NavMeshStore::Nearest(const Vector3& point, const Vector3& halfExtents, Vector3& onMesh) const {
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour can succeed yet find no polygon, leaving the reference zero, so both are tested;
    // onMesh is then left unchanged.
    if (dtStatusFailed(_query->findNearestPoly(&point.x, &halfExtents.x, &_filter, &ref, nearest)) || !ref)
        return 0;
    onMesh = Vector3(nearest[0], nearest[1], nearest[2]);
    return ref;
}

dtPolyRef NavMeshStore::Locate(const Vector3& point, Vector3& onMesh) const {
    const float across = std::max(1.0f, _settings.agentRadius * 2);
    return Nearest(point, Vector3(across, std::max(1.0f, _settings.agentHeight), across), onMesh);
}

dtPolyRef NavMeshStore::NearestWidening(const Vector3& point, float maxHalfWidth, Vector3& onMesh) const {
    float across = std::max(1.0f, _settings.agentRadius * 2);
    const float height = std::max(1.0f, _settings.agentHeight);
    // The half width quadruples up to the cap: radius 0.5, height 2 and a cap of 10 give 1, 4 and
    // 10 sideways, and 2, 2 and 5 vertically.
    while (true) {
        const float clamped = std::min(across, maxHalfWidth);
        if (dtPolyRef ref =
                Nearest(point, Vector3(clamped, std::max(height, clamped * 0.5f), clamped), onMesh))
            return ref;
        if (clamped >= maxHalfWidth) return 0;
        across *= 4;
    }
}

float NavMeshStore::Height(dtPolyRef ref, const Vector3& point) const {
    float h = point.y;
    // Falls back to the point's own height when Detour finds none on this polygon.
    if (dtStatusFailed(_query->getPolyHeight(ref, &point.x, &h))) return point.y;
    return h;
}

} // namespace Engine
