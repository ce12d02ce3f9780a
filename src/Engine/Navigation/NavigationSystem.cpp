/*
 * Keeps the scene's one navigation mesh and answers point and path queries against it. A bake
 * drops the old mesh, then gets tile data from the kept bakes or from a fresh baker run, and
 * builds the store from that data. Queries read the store and report false or zero while there is
 * none.
 */
#include "Engine/Navigation/NavigationSystem.h"

#include "Engine/Navigation/NavMeshBakeCache.h"
#include "Engine/Navigation/NavMeshBaker.h"
#include "Engine/Navigation/NavMeshStore.h"
#include "Engine/Navigation/NavPathCorridor.h"

namespace Engine {

NavigationSystem::NavigationSystem(Scene& scene)
    : SceneSystem(scene), _bakes(std::make_unique<NavMeshBakeCache>()) {}

NavigationSystem::~NavigationSystem() = default;

bool NavigationSystem::Bake(const NavMeshGeometry& geometry, const NavMeshSettings& settings,
                            std::string* error, const Object* owner) {
    Clear();
    std::string reason;
    NavMeshTileData tile;
    bool baked = _bakes->Find(geometry, settings, tile);
    if (!baked) {
        ++_bakeCount;
        baked = NavMeshBaker::Bake(geometry, settings, tile, reason);
        // Kept before Create runs, because Create takes over the tile memory and frees it when
        // making the mesh fails.
        if (baked) _bakes->Keep(geometry, settings, tile);
    }
    if (baked) _store = NavMeshStore::Create(tile, settings, reason);
    if (!_store) {
        if (error) *error = reason;
        return false;
    }
    _settings = settings;
    if (owner) _owner = owner->Token();
    return true;
}

void NavigationSystem::Clear() {
    _store.reset();
    _owner.reset();
    _settings = {};
    ++_generation;
}

void NavigationSystem::Release(const Object& owner) {
    // Holding the shared token keeps its address from being reused, so a later object cannot match
    // by chance.
    if (_store && _owner == owner.Token()) Clear();
}

const NavMeshSettings& NavigationSystem::Settings() const {
    return _settings;
}

int NavigationSystem::PolygonCount() const {
    return _store ? _store->PolygonCount() : 0;
}

bool NavigationSystem::SamplePosition(const Vector3& point, float maxDistance, Vector3& onMesh) const {
    // Written as a negated comparison so that NaN is turned away along with negative distances.
    if (!_store || !(maxDistance >= 0)) return false;
    Vector3 found;
    if (!_store->Nearest(point, Vector3(maxDistance), found)) return false;
    // The search box reaches further at its corners: with maxDistance 1, an offset of (0.9, 0.9,
    // 0) lies inside it but is about 1.27 away.
    if (Math::Distance(found, point) > maxDistance) return false;
    onMesh = found;
    return true;
}

bool NavigationSystem::CalculatePath(const Vector3& from, const Vector3& to,
                                     std::vector<Vector3>& corners) const {
    corners.clear();
    if (!_store) return false;
    // Large enough to keep off the stack.
    auto corridor = std::make_unique<NavPathCorridor>();
    if (!corridor->Locate(*_store, from) || !corridor->Plan(*_store, to)) return false;
    for (int i = 0; i < corridor->CornerCount(); ++i)
        corners.push_back(corridor->Corner(i));
    return true;
}

} // namespace Engine
