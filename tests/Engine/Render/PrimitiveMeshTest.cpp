// The built-in shapes: their extent, and every face wound clockwise seen from outside, with vertex normals
// on the side of the faces they belong to.
#include <cmath>

#include <gtest/gtest.h>

#include "Engine/Math/Math.h"
#include "Engine/Render/PrimitiveMesh.h"

using namespace Engine;

namespace {

struct Shape {
    PrimitiveType type;
    Vector3 extents;
    // Faces point away from the centre (solids), or all along `facing` (flat shapes).
    bool solid;
    Vector3 facing{0.0f};
};

const Shape Shapes[] = {
    {PrimitiveType::Cube, {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveType::Sphere, {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveType::Capsule, {0.5f, 1.0f, 0.5f}, true},
    {PrimitiveType::Cylinder, {0.5f, 1.0f, 0.5f}, true},
    {PrimitiveType::Plane, {5.0f, 0.0f, 5.0f}, false, {0, 1, 0}},
    {PrimitiveType::Quad, {0.5f, 0.5f, 0.0f}, false, {0, 0, -1}},
    {PrimitiveType::Cone, {0.5f, 0.5f, 0.5f}, true},
};

} // namespace

TEST(PrimitiveMesh, EachShapeHasItsSizeAndFacesOutward) {
    for (const Shape& shape : Shapes) {
        SCOPED_TRACE(static_cast<int>(shape.type));
        Mesh mesh;
        PrimitiveMesh::Build(shape.type, mesh);
        ASSERT_GT(mesh.TriangleCount(), 0);
        ASSERT_TRUE(mesh.HasNormals());
        ASSERT_TRUE(mesh.HasUv());
        EXPECT_LT(Math::Distance(mesh.GetBounds().center, Vector3(0.0f)), 1e-5f);
        EXPECT_LT(Math::Distance(mesh.GetBounds().extents, shape.extents), 1e-5f);
        const auto& v = mesh.Vertices();
        const auto& n = mesh.Normals();
        const auto& t = mesh.Triangles();
        int inward = 0, normalsAgainst = 0;
        for (size_t i = 0; i < t.size(); i += 3) {
            const Vector3 &a = v[t[i]], &b = v[t[i + 1]], &c = v[t[i + 2]];
            const Vector3 face = Math::Cross(b - a, c - a); // out of a clockwise front face
            const Vector3 outward = shape.solid ? (a + b + c) / 3.0f : shape.facing;
            if (Math::Dot(face, outward) <= 0) ++inward;
            for (size_t k = 0; k < 3; ++k)
                if (Math::Dot(n[t[i + k]], face) <= 0) ++normalsAgainst;
        }
        EXPECT_EQ(inward, 0);
        EXPECT_EQ(normalsAgainst, 0);
    }
}

// A view cone is placed by its apex: the narrow end is a point on the axis at -Z, the wide end a circle of
// radius 0.5 at +Z.
TEST(PrimitiveMesh, ConeHasItsApexAtMinusZAndItsBaseAtPlusZ) {
    Mesh mesh;
    PrimitiveMesh::Build(PrimitiveType::Cone, mesh);
    int apex = 0, rim = 0;
    for (const Vector3& p : mesh.Vertices()) {
        const float radius = std::sqrt(p.x * p.x + p.y * p.y);
        EXPECT_LE(radius, 0.5f * (p.z + 0.5f) + 1e-5f) << "outside the cone at z " << p.z;
        if (std::abs(p.z + 0.5f) < 1e-5f) {
            ++apex;
            EXPECT_LT(radius, 1e-5f);
        }
        if (std::abs(p.z - 0.5f) < 1e-5f && std::abs(radius - 0.5f) < 1e-5f) ++rim;
    }
    EXPECT_GT(apex, 0);
    EXPECT_GT(rim, 0);
}

TEST(PrimitiveMesh, NoneLeavesTheMeshEmpty) {
    Mesh mesh;
    PrimitiveMesh::Build(PrimitiveType::Cube, mesh);
    PrimitiveMesh::Build(PrimitiveType::None, mesh);
    EXPECT_EQ(mesh.VertexCount(), 0);
    EXPECT_EQ(mesh.TriangleCount(), 0);
}
