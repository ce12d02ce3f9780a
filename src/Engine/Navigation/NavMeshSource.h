// Marks level geometry for the navigation bake: the static colliders on this object and on its descendants
// count as walkable floor or as obstacles, down to a descendant that carries its own NavMeshSource.
#pragma once

#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Math/Math.h"
#include "Engine/Navigation/NavMeshGeometry.h"

namespace Engine {

template <class T> class Fields;

class NavMeshSource : public Component {
public:
    NavArea area = NavArea::Walkable;
    // Extra triangles in this object's local space (three indices each, clockwise seen from the front), for
    // walk areas and blockers that have no collider.
    std::vector<Vector3> vertices;
    std::vector<int> triangles;

    // Adds what this source marks on `object` (its own object or a descendant in its scope) in world space:
    // the enabled static colliders there and, on its own object, its extra triangles. Triggers (volumes,
    // not surfaces) and colliders of rigid bodies (they move) are left out.
    void Collect(const SceneObject& object, NavMeshGeometry& geometry) const;

    static void RegisterFields(Fields<NavMeshSource>& fields);
};

} // namespace Engine
