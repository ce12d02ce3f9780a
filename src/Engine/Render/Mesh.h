// Triangle geometry: vertex positions with optional normals and texture coordinates, and a list of vertex
// indices taken three at a time. A front face is wound clockwise seen from its front.
//
// Setters copy into storage the mesh keeps, so a mesh rebuilt every step with the same sizes does not
// allocate once warmed up. Version() changes on every edit, so a backend can tell when to upload again.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Engine/Content/Asset.h"
#include "Engine/Math/Bounds.h"

namespace Engine {

template <class T> class Fields;

// The built-in shapes (PrimitiveMesh builds them).
enum class PrimitiveType { None, Cube, Sphere, Capsule, Cylinder, Plane, Quad, Cone };

// A mesh asset (assets/<Name>.json of type "Engine.Mesh") is either a built-in shape, {"primitive":
// "Sphere"}, or its geometry listed: "vertices", "triangles", and optional "normals" (calculated when
// absent) and "uv".
class Mesh : public Asset {
public:
    Mesh() : Mesh("Mesh") {}
    explicit Mesh(std::string name);

    static void RegisterFields(Fields<Mesh>& fields);
    // Refuses a shape with geometry beside it, triangles that are not whole or name a missing vertex, and
    // normals or texture coordinates not one per vertex; then builds the shape or takes the geometry.
    void OnLoaded(const FieldReader& fields) override;

    const std::vector<Vector3>& Vertices() const { return _vertices; }
    int VertexCount() const { return static_cast<int>(_vertices.size()); }
    // Replaces the positions and recalculates the bounds. Triangles that would then name a missing vertex
    // are dropped with a warning, so the mesh never holds an index past its vertices.
    void SetVertices(std::span<const Vector3> vertices);

    // Optional per-vertex data; a list whose length is not the vertex count is kept but not drawn.
    const std::vector<Vector3>& Normals() const { return _normals; }
    void SetNormals(std::span<const Vector3> normals);
    bool HasNormals() const { return !_vertices.empty() && _normals.size() == _vertices.size(); }
    const std::vector<Vector2>& Uv() const { return _uv; }
    void SetUv(std::span<const Vector2> uv);
    bool HasUv() const { return !_vertices.empty() && _uv.size() == _vertices.size(); }

    const std::vector<int>& Triangles() const { return _triangles; }
    int TriangleCount() const { return static_cast<int>(_triangles.size() / 3); }
    // Refused with an error, leaving the triangles as they were, when the length is not a multiple of 3 or
    // an index is outside the vertex list. True when taken.
    bool SetTriangles(std::span<const int> triangles);

    // Removes all geometry; the storage is kept for the next fill.
    void Clear();
    void RecalculateBounds();
    // Smooth normals: each vertex gets the area-weighted average of the faces that use it.
    void RecalculateNormals();
    // The smooth normals of the geometry given, into `normals` (resized to the vertex count): each vertex
    // gets the area-weighted average of the faces that use it, zero where no face does. A backend that
    // must not edit the asset uses it on its own storage.
    static void SmoothNormals(std::span<const Vector3> vertices, std::span<const int> triangles,
                              std::vector<Vector3>& normals);
    const Bounds& GetBounds() const { return _bounds; }

    unsigned Version() const { return _version; }

    // An independent copy of the geometry, named "<name> Instance".
    std::shared_ptr<Mesh> Copy() const;

private:
    std::vector<Vector3> _vertices;
    std::vector<Vector3> _normals;
    std::vector<Vector2> _uv;
    std::vector<int> _triangles;
    Bounds _bounds;
    unsigned _version = 0;
    PrimitiveType _primitive = PrimitiveType::None; // as authored
};

} // namespace Engine
