// A collider made of triangles given by code or content: level geometry. Static and kinematic mesh
// colliders collide with their triangles (both sides); on a dynamic body the convex hull of the vertices
// stands in, since triangle soups have no inside to push out of.
#pragma once

#include <vector>

#include "Engine/Physics/Collider.h"

namespace Engine {

class MeshCollider final : public Collider {
public:
    // Replaces the mesh. `triangles` holds three vertex indices per triangle; a front face is wound
    // clockwise seen from its front. A mesh with indices out of range or not a multiple of three is refused
    // with an error line and the collider keeps no shape.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    const std::vector<Vector3>& Vertices() const { return _vertices; }
    const std::vector<int>& Triangles() const { return _triangles; }

    ColliderShape Shape() const override;

private:
    std::vector<Vector3> _vertices;
    std::vector<int> _triangles;
    uint64_t _version = 0;
};

} // namespace Engine
