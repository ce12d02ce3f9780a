#include "Engine/Navigation/NavMeshBuilder.h"

#include <exception>

#include "Engine/Content/Fields.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Navigation/NavMeshSource.h"
#include "Engine/Navigation/NavigationSystem.h"

namespace Engine {

namespace {

// `source` is the nearest source at or above `object` within the builder's subtree (null: unmarked).
void GatherFrom(const SceneObject& object, const NavMeshSource* source, NavMeshGeometry& geometry) {
    if (!object.ActiveInHierarchy() || object.IsDestroying()) return;
    // An object's own source replaces the inherited one even when disabled, so it shields its
    // subtree from an enabled source higher up until a deeper source takes over.
    if (auto own = object.GetComponent<NavMeshSource>()) source = own.Get();
    if (source && source->Enabled()) source->Collect(object, geometry);
    for (size_t i = 0, n = object.ChildCount(); i < n; ++i)
        GatherFrom(object.Child(i), source, geometry);
}

} // namespace

void NavMeshBuilder::RegisterFields(Fields<NavMeshBuilder>& fields) {
    fields.Field("agentRadius", &NavMeshBuilder::agentRadius)
        .Range(0, 50)
        .Help("how far walkers keep from walls, in metres");
    fields.Field("agentHeight", &NavMeshBuilder::agentHeight)
        .Range(0.01, 100)
        .Help("the headroom a walker needs, in metres");
    fields.Field("maxClimb", &NavMeshBuilder::maxClimb)
        .Range(0, 100)
        .Help("steps up or down this high are walked over, in metres");
    fields.Field("maxSlope", &NavMeshBuilder::maxSlope)
        .Range(0, 89)
        .Help("surfaces steeper than this are not walkable, degrees from horizontal");
    fields.Field("cellSize", &NavMeshBuilder::cellSize)
        .Range(0.01, 10)
        .Help("horizontal voxel size, in metres; smaller is exacter and slower to bake");
    fields.Field("cellHeight", &NavMeshBuilder::cellHeight)
        .Range(0.01, 10)
        .Help("vertical voxel size, in metres");
    fields.Field("minRegionArea", &NavMeshBuilder::minRegionArea)
        .Range(0, 10000)
        .Help("walkable islands smaller than this are dropped as noise, square metres");
}

NavMeshSettings NavMeshBuilder::Settings() const {
    return *this;
}

NavMeshGeometry NavMeshBuilder::Gather() const {
    NavMeshGeometry geometry;
    GatherFrom(GetSceneObject(), nullptr, geometry);
    return geometry;
}

bool NavMeshBuilder::Bake() {
    _lastError.clear();
    NavigationSystem& navigation = GetScene().GetSystem<NavigationSystem>();
    try {
        // Gather finishes before the navigation system's Bake is entered, so if it throws, for
        // example on an out-of-range triangle index, the old mesh is still there for the handler
        // to clear.
        if (navigation.Bake(Gather(), Settings(), &_lastError, this)) return true;
    } catch (const std::exception& e) {
        // A malformed source must not leave the previous level's mesh in place.
        navigation.Clear();
        _lastError = e.what();
    }
    Log::Warning("Navigation mesh not baked: " + _lastError, &GetSceneObject());
    return false;
}

void NavMeshBuilder::OnCreate() {
    Bake();
}

void NavMeshBuilder::OnDestroy() {
    if (auto* navigation = GetScene().FindSystem<NavigationSystem>()) navigation->Release(*this);
}

} // namespace Engine
