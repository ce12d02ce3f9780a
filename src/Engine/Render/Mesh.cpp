#include "Engine/Render/Mesh.h"

#include <string_view>

#include <fmt/format.h>

#include "Engine/Content/FieldReader.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/PrimitiveMesh.h"

namespace Engine {

Mesh::Mesh(std::string name) {
    SetName(std::move(name));
}

void Mesh::SetVertices(std::span<const Vector3> vertices) {
    _vertices.assign(vertices.begin(), vertices.end());
    const int count = VertexCount();
    // One index past the end drops the whole list, not just its triangle: going from 4 vertices to
    // 3 with triangles 0,1,2 and 0,2,3 finds index 3 and leaves no triangles. Normals and uv stay
    // as they are, and HasNormals and HasUv turn false if their lengths no longer match.
    for (int index : _triangles)
        if (index >= count) {
            Log::Warning(
                fmt::format("Mesh \"{}\": the triangles name vertices past the new {} and were removed",
                            Name(), count),
                this);
            _triangles.clear();
            break;
        }
    RecalculateBounds();
    ++_version;
}

void Mesh::SetNormals(std::span<const Vector3> normals) {
    _normals.assign(normals.begin(), normals.end());
    ++_version;
}

void Mesh::SetUv(std::span<const Vector2> uv) {
    _uv.assign(uv.begin(), uv.end());
    ++_version;
}

bool Mesh::SetTriangles(std::span<const int> triangles) {
    if (triangles.size() % 3 != 0) {
        Log::Error(
            fmt::format("Mesh \"{}\": {} triangle indices are not a multiple of 3", Name(), triangles.size()),
            this);
        return false;
    }
    // The whole list is checked before anything is stored, so a refusal leaves both the old
    // triangles and the version untouched.
    const int count = VertexCount();
    for (int index : triangles)
        if (index < 0 || index >= count) {
            Log::Error(fmt::format("Mesh \"{}\": triangle index {} is outside the {} vertices", Name(), index,
                                   count),
                       this);
            return false;
        }
    _triangles.assign(triangles.begin(), triangles.end());
    ++_version;
    return true;
}

void Mesh::Clear() {
    _vertices.clear();
    _normals.clear();
    _uv.clear();
    _triangles.clear();
    _bounds = Bounds();
    ++_version;
}

void Mesh::RecalculateBounds() {
    if (_vertices.empty()) {
        _bounds = Bounds();
        return;
    }
    // Starting from the first vertex rather than zero keeps the origin out of the box: x values 5
    // and 7 give 5 to 7, not 0 to 7.
    Vector3 min = _vertices[0], max = _vertices[0];
    for (const Vector3& v : _vertices) {
        min = glm::min(min, v);
        max = glm::max(max, v);
    }
    _bounds.SetMinMax(min, max);
}

// Sums face normals per vertex, then normalizes the sums. Indices are not checked here, so the
// caller must pass only ones inside `vertices`. For a = (0, 0, 0), b = (0, 1, 0), c = (1, 0, 0)
// the cross product is (0, 0, -1): length 1 for an area of 0.5.
void Mesh::SmoothNormals(std::span<const Vector3> vertices, std::span<const int> triangles,
                         std::vector<Vector3>& normals) {
    normals.assign(vertices.size(), Vector3(0.0f));
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        // For a clockwise face in a left-handed frame this cross product points out of the front; its
        // length is twice the area, which weights large faces more.
        Vector3 face = Math::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (Vector3& n : normals)
        n = Math::Normalized(n);
}

void Mesh::RecalculateNormals() {
    SmoothNormals(_vertices, _triangles, _normals);
    ++_version;
}

void Mesh::RegisterFields(Fields<Mesh>& fields) {
    fields
        .Enum("primitive", &Mesh::_primitive,
              {{"None", PrimitiveType::None},
               {"Cube", PrimitiveType::Cube},
               {"Sphere", PrimitiveType::Sphere},
               {"Capsule", PrimitiveType::Capsule},
               {"Cylinder", PrimitiveType::Cylinder},
               {"Plane", PrimitiveType::Plane},
               {"Quad", PrimitiveType::Quad},
               {"Cone", PrimitiveType::Cone}})
        .Help("a built-in shape; None: the geometry listed");
    fields.Field("vertices", &Mesh::_vertices).Help("the vertex positions");
    fields.Field("normals", &Mesh::_normals).Help("one normal a vertex; calculated when absent");
    fields.Field("uv", &Mesh::_uv).Help("one texture coordinate a vertex");
    fields.Field("triangles", &Mesh::_triangles)
        .Help("vertex indices three at a time, each face wound clockwise seen from its front");
}

void Mesh::OnLoaded(const FieldReader& fields) {
    if (_primitive != PrimitiveType::None) {
        for (const char* key : {"vertices", "normals", "uv", "triangles"})
            if (fields.Has(key)) fields.Member(key).Fail("a primitive mesh takes no geometry of its own");
        PrimitiveMesh::Build(_primitive, *this);
        return;
    }
    if (_triangles.size() % 3 != 0)
        fields.Member("triangles")
            .Fail(fmt::format("{} indices are not whole triangles (a multiple of 3)", _triangles.size()));
    for (size_t i = 0; i < _triangles.size(); ++i)
        if (_triangles[i] < 0 || static_cast<size_t>(_triangles[i]) >= _vertices.size())
            fields.Member("triangles")
                .Element(i)
                .Fail(fmt::format("{} names no vertex (there are {})", _triangles[i], _vertices.size()));
    for (const char* key : {"normals", "uv"}) {
        // Wrapped in a string_view to compare the text; two plain char pointers would compare
        // addresses.
        const size_t count = key == std::string_view("uv") ? _uv.size() : _normals.size();
        if (fields.Has(key) && count != _vertices.size())
            fields.Member(key).Fail(fmt::format("{} {} for {} vertices", count, key, _vertices.size()));
    }
    // Through the setters, which keep the bounds and the version.
    const std::vector<Vector3> vertices = std::move(_vertices), normals = std::move(_normals);
    const std::vector<Vector2> uv = std::move(_uv);
    const std::vector<int> triangles = std::move(_triangles);
    // The lists were moved into locals because the setters fill the members they would otherwise
    // be reading from. Vertices go first, since SetTriangles would refuse even index 0 against an
    // empty list, and normals last, since RecalculateNormals reads both.
    Clear();
    SetVertices(vertices);
    SetTriangles(triangles);
    SetUv(uv);
    if (normals.empty())
        RecalculateNormals();
    else
        SetNormals(normals);
}

std::shared_ptr<Mesh> Mesh::Copy() const {
    auto copy = std::make_shared<Mesh>(Name() + " Instance");
    // The members are copied directly, as they were already checked here. The version is not
    // carried over: the copy is a separate mesh and counts its own edits from 0.
    copy->_vertices = _vertices;
    copy->_normals = _normals;
    copy->_uv = _uv;
    copy->_triangles = _triangles;
    copy->_bounds = _bounds;
    return copy;
}

} // namespace Engine
