/*
 * Takes over a triangle mesh, checks its indices and stamps it with a version number. The shape
 * carries that number instead of the triangles, so comparing two shapes never walks the lists.
 */
#include "Engine/Physics/MeshCollider.h"

#include <fmt/format.h>

#include "Engine/Core/Log.h"

namespace Engine {

namespace {
// Versions are unique across colliders, so a shape built from one mesh never passes for another.
uint64_t g_nextMeshVersion = 1;
} // namespace

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    // With 4 vertices, 7 indices fail, and so do 6 that include index 4. An empty list passes and
    // leaves the collider without triangles.
    bool valid = triangles.size() % 3 == 0;
    for (int index : triangles)
        if (index < 0 || static_cast<size_t>(index) >= vertices.size()) valid = false;
    if (!valid) {
        Log::Error(
            fmt::format(
                "The mesh collider on \"{}\" was given {} triangle indices for {} vertices; every three "
                "indices must name vertices of the mesh. It keeps no shape",
                Name(), triangles.size(), vertices.size()),
            this);
        // Emptied so that a rejected mesh also replaces the previous one.
        vertices.clear();
        triangles.clear();
    }
    _vertices = std::move(vertices);
    _triangles = std::move(triangles);
    ShapeChanged();
    _version = g_nextMeshVersion++;
}

ColliderShape MeshCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderKind::Mesh;
    s.meshVersion = _version;
    return s;
}

} // namespace Engine
