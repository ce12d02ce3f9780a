// The world-space triangles a navigation mesh is baked from, each marked walkable or obstacle: what a
// NavMeshBuilder gathers from its level's sources and what NavigationSystem::Bake consumes.
#pragma once

#include <span>
#include <vector>

#include "Engine/Math/Math.h"

namespace Engine {

// What a source's geometry stands for in the bake.
enum class NavArea {
    // Floors: upward faces no steeper than the maximum slope are walked on; the rest is solid.
    Walkable,
    // Solid, never walked on, and its footprint is carved out of any floor it stands on, however low it is.
    Obstacle,
};

class NavMeshGeometry {
public:
    // One obstacle: the height band in which the floor under its triangles is carved.
    struct Obstacle {
        float minY = 0;
        float maxY = 0;
        bool operator==(const Obstacle&) const = default;
    };

    // Adds triangles (three vertex indices each, clockwise seen from their front) transformed by `toWorld`.
    // Each call with NavArea::Obstacle adds one obstacle. Indices out of range are refused
    // (std::out_of_range) before anything is added.
    void AddTriangles(std::span<const Vector3> vertices, std::span<const int> indices, NavArea area,
                      const Matrix4& toWorld = Matrix4(1.0f));
    // A box of `size` around `center`, in the space `toWorld` maps from.
    void AddBox(const Vector3& center, const Vector3& size, NavArea area,
                const Matrix4& toWorld = Matrix4(1.0f));
    // A sphere as a polyhedron whose faces lie outside the sphere, so an obstacle never shrinks.
    void AddSphere(const Vector3& center, float radius, NavArea area, const Matrix4& toWorld = Matrix4(1.0f));
    // A capsule along local `axis` (0 X, 1 Y, 2 Z); `height` includes the end caps.
    void AddCapsule(const Vector3& center, float radius, float height, int axis, NavArea area,
                    const Matrix4& toWorld = Matrix4(1.0f));

    bool Empty() const { return _indices.empty(); }
    size_t TriangleCount() const { return _indices.size() / 3; }
    const std::vector<Vector3>& Vertices() const { return _vertices; }
    const std::vector<int>& Indices() const { return _indices; }
    // Per triangle.
    const std::vector<NavArea>& Areas() const { return _areas; }
    // Per triangle: the index into Obstacles(), -1 for walkable triangles.
    const std::vector<int>& ObstacleOf() const { return _obstacleOf; }
    const std::vector<Obstacle>& Obstacles() const { return _obstacles; }
    // Whether some triangle is marked walkable (a bake without one has nothing to walk on).
    bool HasWalkable() const;
    // The same triangles, in the same order, with the same marks: what bakes to the same mesh.
    bool operator==(const NavMeshGeometry&) const = default;

private:
    std::vector<Vector3> _vertices;
    std::vector<int> _indices;
    std::vector<NavArea> _areas;
    std::vector<int> _obstacleOf;
    std::vector<Obstacle> _obstacles;
};

} // namespace Engine
