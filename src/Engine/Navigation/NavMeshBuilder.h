// Bakes the scene's navigation mesh when its level is copied into the scene, from the NavMeshSources in its
// own subtree, and replaces whatever mesh was there: the next level copied in bakes its own. Put it on the
// level's root; when the level is destroyed its mesh goes with it, unless a newer level baked since.
#pragma once

#include <string>

#include "Engine/Core/Component.h"
#include "Engine/Navigation/NavMeshGeometry.h"
#include "Engine/Navigation/NavMeshSettings.h"

namespace Engine {

template <class T> class Fields;

// The authored fields are the agent the mesh is baked for and the voxel resolution (NavMeshSettings).
class NavMeshBuilder : public Component, public NavMeshSettings {
public:
    NavMeshSettings Settings() const;
    // What the sources of this subtree mark, in world space. Inactive objects are left out, and so is the
    // scope of a disabled source (switching a source off takes its geometry out of the bake).
    NavMeshGeometry Gather() const;
    // Gathers and replaces the scene's mesh. False, logged as a warning naming this object, when nothing
    // could be baked; the scene then has no mesh.
    bool Bake();
    // The reason the last Bake failed; empty after a success.
    const std::string& LastError() const { return _lastError; }

    static void RegisterFields(Fields<NavMeshBuilder>& fields);

protected:
    // By the time a copy's root is created, every object of the copy exists with its world pose.
    void OnCreate() override;
    void OnDestroy() override;

private:
    std::string _lastError;
};

} // namespace Engine
