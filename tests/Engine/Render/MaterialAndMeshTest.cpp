/*
 * Checks how renderers and mesh filters share assets, and how a mesh guards its data. A renderer
 * or filter uses the shared asset until its own copy is asked for; from then on it uses that copy,
 * and edits to it don't reach the asset or other users. The mesh tests cover normals and bounds,
 * refused triangle lists and what happens when vertices go away. Refusals and dropped triangles
 * are also checked through the scene's log.
 */
#include <gtest/gtest.h>

#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Harness/TestScene.h"

using namespace Engine;

namespace {

class OwnMaterial : public ::testing::Test {
protected:
    void SetUp() override {
        // Unusual values, so a copy that merely had the defaults would be noticed.
        shared->color = Color(0.2f, 0.4f, 0.6f);
        shared->mainTextureScale = {2.0f, 3.0f};
        first.SetSharedMaterial(shared);
        second.SetSharedMaterial(shared);
    }
    // Must stay above the renderers: members are initialised in the order they are declared, and
    // first and second are created in this scene.
    Testing::TestScene scene;
    std::shared_ptr<Material> shared = std::make_shared<Material>("Body");
    MeshRenderer& first = scene.CreateObject("First").AddComponent<MeshRenderer>();
    MeshRenderer& second = scene.CreateObject("Second").AddComponent<MeshRenderer>();
};

TEST_F(OwnMaterial, CopyStartsEqualAndChangesOnlyItsRenderer) {
    Material& own = first.OwnMaterial();
    EXPECT_NE(&own, shared.get());
    EXPECT_EQ(own.color, shared->color);
    EXPECT_EQ(own.mainTextureScale, shared->mainTextureScale);
    EXPECT_EQ(own.Name(), "Body (Instance)");

    own.color = Color::Red();
    own.mainTextureScale.x = 9.0f;
    EXPECT_EQ(shared->color, Color(0.2f, 0.4f, 0.6f));
    EXPECT_EQ(second.SharedMaterial().get(), shared.get());
    EXPECT_EQ(first.SharedMaterial().get(), &own); // what is drawn
    // Later calls hand back the same copy rather than a fresh one.
    EXPECT_EQ(&first.OwnMaterial(), &own);
    EXPECT_EQ(first.OwnMaterial().color, Color::Red());
}

TEST_F(OwnMaterial, NewSharedMaterialReplacesTheCopy) {
    Material& own = first.OwnMaterial();
    own.color = Color::Red();
    // Assigning the very same material still drops the copy and its red colour. The reference own
    // is not used past this point; the next OwnMaterial call starts again from the shared values.
    first.SetSharedMaterial(shared);
    EXPECT_FALSE(first.HasOwnMaterial());
    EXPECT_EQ(first.SharedMaterial().get(), shared.get());
    EXPECT_EQ(first.OwnMaterial().color, shared->color);
}

TEST_F(OwnMaterial, CopyDiesWithItsRendererSoTweensOnItSeeItGone) {
    Ref<Material> own(first.OwnMaterial());
    first.GetSceneObject().Destroy();
    scene.Step();
    EXPECT_FALSE(own);
    // The shared material lives on because the fixture still holds it; just the copy belonged to
    // the renderer.
    EXPECT_TRUE(Ref<Material>(shared.get()));
}

TEST_F(OwnMaterial, RendererWithoutMaterialGetsAPlainWhiteOne) {
    MeshRenderer& bare = scene.CreateObject("Bare").AddComponent<MeshRenderer>();
    EXPECT_EQ(bare.OwnMaterial().color, Color::White());
    EXPECT_TRUE(bare.HasOwnMaterial());
}

// A fan around the origin whose angles decrease along the list: wound clockwise seen from above.
std::vector<Vector3> Fan() {
    // For triangle 0, 1, 2 the edges from the origin are (1, 0, 1) and (1, 0, 0); their cross
    // product is (0, 1, 0), which points up.
    return {{0, 0, 0}, {1, 0, 1}, {1, 0, 0}, {1, 0, -1}};
}

TEST(Mesh, ClockwiseFacesSeenFromAboveGetUpwardNormals) {
    Testing::TestScene scene;
    Mesh mesh;
    const std::vector<Vector3> vertices = Fan();
    mesh.SetVertices(vertices);
    ASSERT_TRUE(mesh.SetTriangles(std::vector<int>{0, 1, 2, 0, 2, 3}));
    mesh.RecalculateNormals();
    ASSERT_TRUE(mesh.HasNormals());
    for (const Vector3& n : mesh.Normals())
        EXPECT_TRUE(Math::Approximately(n, Math::Up, 1e-5f));
    EXPECT_TRUE(Math::Approximately(mesh.GetBounds().Min(), {0, 0, -1}));
    EXPECT_TRUE(Math::Approximately(mesh.GetBounds().Max(), {1, 0, 1}));
}

TEST(Mesh, BadTriangleListsAreRefusedAndLeaveTheOldOnes) {
    Testing::TestScene scene;
    Mesh mesh;
    mesh.SetVertices(Fan());
    ASSERT_TRUE(mesh.SetTriangles(std::vector<int>{0, 1, 2}));
    // One list per reason to refuse: a length that isn't a multiple of three, an index past the
    // last vertex (the fan has 0 to 3), and a negative index.
    const std::vector<int> bad[] = {{0, 1}, {0, 1, 4}, {0, -1, 2}};
    for (const auto& triangles : bad) {
        EXPECT_FALSE(mesh.SetTriangles(triangles));
        EXPECT_EQ(mesh.Triangles(), (std::vector<int>{0, 1, 2}));
    }
    EXPECT_EQ(scene.CountLogged(LogLevel::Error, "Mesh"), 3);
}

TEST(Mesh, FewerVerticesDropTrianglesThatNameMissingOnes) {
    Testing::TestScene scene;
    Mesh mesh;
    mesh.SetVertices(Fan());
    mesh.SetTriangles(std::vector<int>{0, 2, 3});
    const unsigned version = mesh.Version();
    // Three vertices leave indices 0 to 2, so the triangle 0, 2, 3 names a missing one and goes as
    // a whole.
    mesh.SetVertices(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    EXPECT_TRUE(mesh.Triangles().empty());
    // The version has to rise, so that whoever remembers the old number can tell the mesh changed.
    EXPECT_GT(mesh.Version(), version);
    EXPECT_TRUE(scene.Logged(LogLevel::Warning, "removed"));
}

TEST(MeshFilter, OwnMeshIsACopyTheAssetDoesNotSee) {
    Testing::TestScene scene;
    auto asset = std::make_shared<Mesh>("Cone");
    asset->SetVertices(Fan());
    MeshFilter& filter = scene.CreateObject("Cone").AddComponent<MeshFilter>();
    filter.SetSharedMesh(asset);
    Mesh& own = filter.OwnMesh();
    // Emptying the copy is the harshest edit there is; the asset must still have its four vertices
    // afterwards.
    own.Clear();
    EXPECT_EQ(asset->VertexCount(), 4);
    EXPECT_EQ(filter.SharedMesh().get(), &own);
    EXPECT_EQ(&filter.OwnMesh(), &own);
}

} // namespace
