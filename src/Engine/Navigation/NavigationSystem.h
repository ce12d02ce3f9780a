// The scene's navigation mesh: baked from a level's walkable and obstacle geometry, replaced by the next
// bake, and queried by every NavAgent of the scene. Ownership: this system owns the one Detour mesh and its
// query (NavMeshStore), the mesh owns its tile memory, and agents only borrow the store during a call.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Scene.h"
#include "Engine/Navigation/NavMeshGeometry.h"
#include "Engine/Navigation/NavMeshSettings.h"

namespace Engine {

class NavMeshBakeCache;
class NavMeshStore;

class NavigationSystem : public SceneSystem {
public:
    explicit NavigationSystem(Scene& scene);
    ~NavigationSystem() override;

    // Replaces the mesh with one baked from `geometry`. The last few successful bakes are kept, so the same
    // geometry and settings baked again (a level copied again) rebuild their mesh without running Recast.
    // `owner` (may be null) is remembered so that only it can Release the mesh later. On failure the scene is
    // left with no mesh at all, never the previous level's, and `error` (when given) says why.
    bool Bake(const NavMeshGeometry& geometry, const NavMeshSettings& settings, std::string* error = nullptr,
              const Object* owner = nullptr);
    void Clear();
    // Drops the mesh if `owner` baked it: a level being unloaded takes its mesh along, but a level copied in
    // before the old one is gone keeps its new mesh.
    void Release(const Object& owner);

    bool HasMesh() const { return static_cast<bool>(_store); }
    // Changes with every bake and clear; agents notice it and find their place on the new mesh.
    unsigned Generation() const { return _generation; }
    // The settings of the current mesh (defaults without one).
    const NavMeshSettings& Settings() const;
    int PolygonCount() const;
    // How many bakes ran Recast in this scene; a mesh rebuilt from a kept bake does not count.
    unsigned BakeCount() const { return _bakeCount; }

    // The nearest mesh point within `maxDistance` of `point`. False without a mesh or when none is that near.
    bool SamplePosition(const Vector3& point, float maxDistance, Vector3& onMesh) const;
    // The corners of the shortest path from `from` (which must be on the mesh) to the reachable point nearest
    // `to`, both ends included. False, with `corners` empty, when there is no such path.
    bool CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners) const;

    // For NavAgent: the current mesh, null without one. Valid until the next Bake, Clear or Release.
    NavMeshStore* Store() const { return _store.get(); }

private:
    std::unique_ptr<NavMeshStore> _store;
    std::shared_ptr<LifeToken> _owner; // identity of the baking object; never dereferenced
    NavMeshSettings _settings;
    unsigned _generation = 0;
    std::unique_ptr<NavMeshBakeCache> _bakes;
    unsigned _bakeCount = 0;
};

} // namespace Engine
