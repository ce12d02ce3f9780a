/*
 * Collects triangles for the bake in world space, with parallel per-triangle lists for area and
 * obstacle index. Boxes, spheres and capsules are first built as local points and triangles,
 * turned outward by AddConvex, and then go through AddTriangles like raw meshes do. AddTriangles
 * is where the stored lists grow, so index checks, vertex offsets, mirroring and obstacle height
 * bands are handled once for every shape.
 */
#include "Engine/Navigation/NavMeshGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace Engine {

namespace {

Vector3 TransformPoint(const Matrix4& m, const Vector3& p) {
    return Vector3(m * Vector4(p, 1.0f));
}

// Appends a convex solid given as points and triangles, turning every triangle so its front faces away
// from `inside` (a point inside the solid): the bake tells floors from ceilings by the front side.
void AddConvex(NavMeshGeometry& geometry, std::vector<Vector3>& points, std::vector<int>& triangles,
               const Vector3& inside, NavArea area, const Matrix4& toWorld) {
    // The test compares the triangle's normal with the direction from the inside point to its
    // centroid; a negative dot product means it faces inward, and swapping two corners flips it.
    // It runs in local space, before any mirroring by toWorld, which AddTriangles corrects
    // separately.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Vector3& a = points[triangles[t]];
        const Vector3& b = points[triangles[t + 1]];
        const Vector3& c = points[triangles[t + 2]];
        // Clockwise seen from the front in a left-handed frame is this cross product pointing to the front.
        if (Math::Dot(Math::Cross(b - a, c - a), (a + b + c) / 3.0f - inside) < 0)
            std::swap(triangles[t + 1], triangles[t + 2]);
    }
    geometry.AddTriangles(points, triangles, area, toWorld);
}

// A sphere (halfLength 0) or capsule along `axis`: rings of `slices` points between two poles. Points are
// pushed out so every face lies outside the round shape.
void AddRounded(NavMeshGeometry& geometry, const Vector3& center, float radius, float halfLength, int axis,
                NavArea area, const Matrix4& toWorld) {
    constexpr int slices = 12;
    constexpr int capStacks = 3; // rings per hemisphere, the equator included
    constexpr float pi = 3.14159265358979f;
    const float stackStep = (pi / 2) / capStacks;
    // Flat faces cut inside the circle through their corners, by cos(pi / slices) around the axis
    // and cos(stackStep / 2) along the meridian. Dividing by both pushes the faces out: with 12
    // slices and 30 degree stacks each factor is cos 15°, about 0.966, so the radius grows by
    // about 7 percent.
    const float inflate = 1.0f / (std::cos(pi / slices) * std::cos(stackStep / 2));
    const float r = radius * inflate;
    const int up = std::clamp(axis, 0, 2);
    const int side1 = (up + 1) % 3;
    const int side2 = (up + 2) % 3;

    auto point = [&](float along, float ringRadius, float angle) {
        Vector3 p(0.0f);
        p[up] = along;
        p[side1] = ringRadius * std::cos(angle);
        p[side2] = ringRadius * std::sin(angle);
        return center + p;
    };

    std::vector<Vector3> points;
    std::vector<std::pair<float, float>> rings; // (along the axis, ring radius), top to bottom
    // Counts down so the rings run from near the top pole to the equator, at 60, 30 and 0 degrees;
    // the pole itself is a single point added later.
    for (int i = capStacks - 1; i >= 0; --i) {
        const float phi = (i + 0.0f) * stackStep; // 0 at the equator
        rings.emplace_back(halfLength + r * std::sin(phi), r * std::cos(phi));
    }
    // A capsule repeats the equator ring at the lower end, and the band between the two forms its
    // straight side. A sphere starts one ring lower, since a second equator at the same height
    // would give zero-area triangles. That makes six rings for a capsule and five for a sphere.
    if (halfLength > 0)
        for (int i = 0; i < capStacks; ++i) {
            const float phi = i * stackStep;
            rings.emplace_back(-halfLength - r * std::sin(phi), r * std::cos(phi));
        }
    else
        for (int i = 1; i < capStacks; ++i) {
            const float phi = i * stackStep;
            rings.emplace_back(-r * std::sin(phi), r * std::cos(phi));
        }

    const int top = 0;
    points.push_back(point(halfLength + r, 0, 0));
    for (const auto& [along, ringRadius] : rings)
        for (int s = 0; s < slices; ++s)
            points.push_back(point(along, ringRadius, 2 * pi * s / slices));
    const int bottom = static_cast<int>(points.size());
    points.push_back(point(-halfLength - r, 0, 0));

    std::vector<int> triangles;
    // Skips the top pole at index 0 and wraps the slice, so ring 1 with s = 12 gives 13, the same
    // point as s = 0, and closes the ring.
    auto ringPoint = [&](size_t ring, int s) { return 1 + static_cast<int>(ring) * slices + (s % slices); };
    for (int s = 0; s < slices; ++s)
        triangles.insert(triangles.end(), {top, ringPoint(0, s), ringPoint(0, s + 1)});
    for (size_t ring = 0; ring + 1 < rings.size(); ++ring)
        for (int s = 0; s < slices; ++s) {
            triangles.insert(triangles.end(),
                             {ringPoint(ring, s), ringPoint(ring + 1, s), ringPoint(ring + 1, s + 1)});
            triangles.insert(triangles.end(),
                             {ringPoint(ring, s), ringPoint(ring + 1, s + 1), ringPoint(ring, s + 1)});
        }
    const size_t last = rings.size() - 1;
    for (int s = 0; s < slices; ++s)
        triangles.insert(triangles.end(), {bottom, ringPoint(last, s + 1), ringPoint(last, s)});
    AddConvex(geometry, points, triangles, center, area, toWorld);
}

} // namespace

void NavMeshGeometry::AddTriangles(std::span<const Vector3> vertices, std::span<const int> indices,
                                   NavArea area, const Matrix4& toWorld) {
    // One or two leftover indices are ignored: 8 indices make 2 triangles, and the last two are
    // not even range-checked.
    const size_t triangles = indices.size() / 3;
    for (size_t i = 0; i < triangles * 3; ++i)
        if (indices[i] < 0 || static_cast<size_t>(indices[i]) >= vertices.size())
            throw std::out_of_range("navigation geometry: triangle index " + std::to_string(indices[i]) +
                                    " outside " + std::to_string(vertices.size()) + " vertices");
    if (triangles == 0) return;

    // Incoming indices count from this call's first vertex, so they are shifted by the vertices
    // already stored.
    const int base = static_cast<int>(_vertices.size());
    float minY = std::numeric_limits<float>::max();
    float maxY = std::numeric_limits<float>::lowest();
    for (const Vector3& v : vertices) {
        Vector3 w = TransformPoint(toWorld, v);
        minY = std::min(minY, w.y);
        maxY = std::max(maxY, w.y);
        _vertices.push_back(w);
    }
    // A mirroring transform turns every triangle over; swap two corners to keep the fronts in front.
    const bool mirrored = glm::determinant(toWorld) < 0;
    // Stays -1 for walkable triangles. An obstacle's height band spans all vertices passed in this
    // call, including those no triangle uses.
    int obstacle = -1;
    if (area == NavArea::Obstacle) {
        obstacle = static_cast<int>(_obstacles.size());
        _obstacles.push_back({minY, maxY});
    }
    for (size_t t = 0; t < triangles; ++t) {
        const int a = base + indices[t * 3];
        const int b = base + indices[t * 3 + 1];
        const int c = base + indices[t * 3 + 2];
        if (mirrored)
            _indices.insert(_indices.end(), {a, c, b});
        else
            _indices.insert(_indices.end(), {a, b, c});
        _areas.push_back(area);
        _obstacleOf.push_back(obstacle);
    }
}

void NavMeshGeometry::AddBox(const Vector3& center, const Vector3& size, NavArea area,
                             const Matrix4& toWorld) {
    // The absolute size keeps the corner order below valid for negative sizes. Bits 0, 1 and 2 of
    // a corner's index pick the positive x, y and z side, so corner 5 is (+x, -y, +z).
    const Vector3 h = glm::abs(size) * 0.5f;
    std::vector<Vector3> points;
    for (int i = 0; i < 8; ++i)
        points.push_back(center + Vector3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
    // Two triangles per face; AddConvex turns them outward.
    std::vector<int> triangles = {
        0, 1, 3, 0, 3, 2, // -Z
        4, 5, 7, 4, 7, 6, // +Z
        0, 1, 5, 0, 5, 4, // -Y
        2, 3, 7, 2, 7, 6, // +Y
        0, 2, 6, 0, 6, 4, // -X
        1, 3, 7, 1, 7, 5, // +X
    };
    AddConvex(*this, points, triangles, center, area, toWorld);
}

void NavMeshGeometry::AddSphere(const Vector3& center, float radius, NavArea area, const Matrix4& toWorld) {
    AddRounded(*this, center, std::abs(radius), 0.0f, 1, area, toWorld);
}

void NavMeshGeometry::AddCapsule(const Vector3& center, float radius, float height, int axis, NavArea area,
                                 const Matrix4& toWorld) {
    radius = std::abs(radius);
    // The height includes both caps, so the radius comes off each half: height 2 and radius 0.5
    // leave 0.5. A height of at most twice the radius gives 0, and the shape becomes a sphere.
    const float halfLength = std::max(0.0f, std::abs(height) * 0.5f - radius);
    AddRounded(*this, center, radius, halfLength, axis, area, toWorld);
}

bool NavMeshGeometry::HasWalkable() const {
    return std::find(_areas.begin(), _areas.end(), NavArea::Walkable) != _areas.end();
}

} // namespace Engine
