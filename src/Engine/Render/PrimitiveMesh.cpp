#include "Engine/Render/PrimitiveMesh.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "Engine/Math/Math.h"

namespace Engine {

namespace {

constexpr int Segments = 24; // around the Y axis
constexpr int Rings = 16;    // from pole to pole of a sphere

struct Builder {
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<int> triangles;

    int Add(const Vector3& position, const Vector3& normal, const Vector2& texture) {
        vertices.push_back(position);
        normals.push_back(normal);
        uv.push_back(texture);
        return static_cast<int>(vertices.size()) - 1;
    }
    // Winds the triangle clockwise seen from the side its vertex normals point to, whatever order the
    // caller walked; a triangle with no area (two corners at a pole) is left out.
    void Triangle(int a, int b, int c) {
        const size_t ia = static_cast<size_t>(a), ib = static_cast<size_t>(b), ic = static_cast<size_t>(c);
        const Vector3 face = Math::Cross(vertices[ib] - vertices[ia], vertices[ic] - vertices[ia]);
        if (Math::Dot(face, face) < 1e-12f) return;
        const Vector3 outward = normals[ia] + normals[ib] + normals[ic];
        if (Math::Dot(face, outward) < 0) std::swap(b, c);
        triangles.insert(triangles.end(), {a, b, c});
    }
    // Corners in order around the quad.
    void Quad(int a, int b, int c, int d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // A grid of `columns` x `rows` cells whose corner (i, j) is at(i / columns, j / rows).
    template <class F> void Grid(int columns, int rows, F&& at) {
        const int first = static_cast<int>(vertices.size());
        for (int j = 0; j <= rows; ++j)
            for (int i = 0; i <= columns; ++i) {
                const float u = static_cast<float>(i) / static_cast<float>(columns);
                const float v = static_cast<float>(j) / static_cast<float>(rows);
                Vector3 position, normal;
                at(u, v, position, normal);
                Add(position, normal, {u, v});
            }
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i) {
                const int corner = first + j * (columns + 1) + i;
                Quad(corner, corner + 1, corner + columns + 2, corner + columns + 1);
            }
    }
    // A surface of revolution about Y: `profile(v)` gives the radius, height and the normal's radial and
    // vertical parts at v in 0..1 from bottom to top.
    template <class F> void Revolve(int rows, F&& profile) {
        Grid(Segments, rows, [&](float u, float v, Vector3& position, Vector3& normal) {
            float radius, height, normalRadial, normalUp;
            profile(v, radius, height, normalRadial, normalUp);
            const float angle = 2.0f * std::numbers::pi_v<float> * u;
            const float c = std::cos(angle), s = std::sin(angle);
            position = {radius * c, height, radius * s};
            normal = {normalRadial * c, normalUp, normalRadial * s};
        });
    }
    // A flat disc at `height` facing up (+1) or down (-1).
    void Disc(float radius, float height, float facing) {
        const Vector3 normal(0, facing, 0);
        const int centre = Add({0, height, 0}, normal, {0.5f, 0.5f});
        const int first = static_cast<int>(vertices.size());
        for (int i = 0; i <= Segments; ++i) {
            const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / Segments;
            const float c = std::cos(angle), s = std::sin(angle);
            Add({radius * c, height, radius * s}, normal, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
        }
        for (int i = 0; i < Segments; ++i)
            Triangle(centre, first + i, first + i + 1);
    }
};

void Cube(Builder& b) {
    struct Face {
        Vector3 normal, right, up; // the two edges span the face
    };
    const Face faces[6] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& face : faces)
        b.Grid(1, 1, [&](float u, float v, Vector3& position, Vector3& normal) {
            position = 0.5f * face.normal + (u - 0.5f) * face.right + (v - 0.5f) * face.up;
            normal = face.normal;
        });
}

// Of radius 0.5 around (0, centre, 0), between two latitudes in radians.
void Sphere(Builder& b, float centre, int rows, float from, float to) {
    b.Revolve(rows, [&](float v, float& r, float& height, float& nr, float& ny) {
        const float latitude = from + (to - from) * v;
        nr = std::cos(latitude);
        ny = std::sin(latitude);
        r = 0.5f * nr;
        height = centre + 0.5f * ny;
    });
}

} // namespace

void PrimitiveMesh::Build(PrimitiveType type, Mesh& mesh) {
    constexpr float HalfPi = std::numbers::pi_v<float> / 2;
    Builder b;
    switch (type) {
    case PrimitiveType::None:
        break;
    case PrimitiveType::Cube:
        Cube(b);
        break;
    case PrimitiveType::Sphere:
        Sphere(b, 0.0f, Rings, -HalfPi, HalfPi);
        break;
    case PrimitiveType::Capsule:
        // Two half spheres 1 apart, joined by the band the grid spans between the equators.
        Sphere(b, -0.5f, Rings / 2, -HalfPi, 0.0f);
        b.Revolve(1, [](float v, float& r, float& height, float& nr, float& ny) {
            r = 0.5f;
            height = v - 0.5f;
            nr = 1;
            ny = 0;
        });
        Sphere(b, 0.5f, Rings / 2, 0.0f, HalfPi);
        break;
    case PrimitiveType::Cylinder:
        b.Revolve(1, [](float v, float& r, float& height, float& nr, float& ny) {
            r = 0.5f;
            height = 2 * v - 1;
            nr = 1;
            ny = 0;
        });
        b.Disc(0.5f, 1.0f, 1.0f);
        b.Disc(0.5f, -1.0f, -1.0f);
        break;
    case PrimitiveType::Cone:
        // Revolved with the apex up, then turned so the apex points to -Z: a turn keeps the winding.
        b.Revolve(1, [](float v, float& r, float& height, float& nr, float& ny) {
            r = 0.5f * (1 - v);
            height = v - 0.5f;
            nr = 2 / std::sqrt(5.0f); // the side rises 1 over 0.5
            ny = 1 / std::sqrt(5.0f);
        });
        b.Disc(0.5f, -0.5f, -1.0f);
        for (std::vector<Vector3>* list : {&b.vertices, &b.normals})
            for (Vector3& p : *list)
                p = Vector3(p.x, p.z, -p.y);
        break;
    case PrimitiveType::Plane:
        b.Grid(10, 10, [](float u, float v, Vector3& position, Vector3& normal) {
            position = {10 * u - 5, 0, 10 * v - 5};
            normal = {0, 1, 0};
        });
        break;
    case PrimitiveType::Quad:
        b.Grid(1, 1, [](float u, float v, Vector3& position, Vector3& normal) {
            position = {u - 0.5f, v - 0.5f, 0};
            normal = {0, 0, -1};
        });
        break;
    }
    mesh.Clear();
    mesh.SetVertices(b.vertices);
    mesh.SetNormals(b.normals);
    mesh.SetUv(b.uv);
    mesh.SetTriangles(b.triangles);
}

} // namespace Engine
