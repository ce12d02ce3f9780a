/*
 * Checks what the render system gathers from the scene and hands to its backend on a step. The
 * Rendering fixture installs a RecordingBackend that copies the parts of a frame the tests ask
 * about; a test arranges objects, steps the scene and reads the copies. They describe the latest
 * frame, so a change to the scene shows up after another step. Separate tests cover the null
 * backend's counters and the line renderer's handling of its points.
 */
#include <gtest/gtest.h>

#include "Engine/Render/BlobShadow.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/NullRenderBackend.h"
#include "Engine/Render/ParticleSystem.h"
#include "Engine/Render/RenderSystem.h"
#include "Harness/TestScene.h"

using namespace Engine;

namespace {

// Keeps what the backend was handed, to check the frame's contents inside the call.
class RecordingBackend : public RenderBackend {
public:
    void Render(const RenderFrame& frame) override {
        ++frames;
        // The lists are emptied per call and so describe the last frame, while frames keeps
        // counting up.
        meshMaterials.clear();
        for (const MeshDraw& d : frame.meshes)
            meshMaterials.push_back(d.material);
        lineCount = frame.lines.size();
        cameraDepths.clear();
        for (const CameraView& v : frame.cameras)
            cameraDepths.push_back(v.depth);
        quads = frame.quads.size();
        particleSystems = frame.particles.size();
        shadows = frame.shadows;
    }
    const char* Name() const override { return "recording"; }

    int frames = 0;
    // Kept for comparing addresses; the materials belong to others and may be gone by the time a
    // test looks.
    std::vector<const Material*> meshMaterials;
    std::vector<float> cameraDepths;
    size_t lineCount = 0;
    size_t quads = 0;
    size_t particleSystems = 0;
    std::vector<ShadowDraw> shadows;
};

class OneQuad : public RenderCollector {
public:
    // Adds one quad per frame, so the quad count shows whether the collector was asked.
    void Collect(RenderFrame& frame) override { frame.quads.push_back(ScreenQuad{}); }
};

class Rendering : public ::testing::Test {
protected:
    // The system and the fixture share the backend, so a test can read it after the frame.
    void SetUp() override { scene.GetSystem<RenderSystem>().SetBackend(backend); }

    // The shape is a single triangle, enough to count as geometry. Objects made here share one
    // mesh and one material.
    MeshRenderer& Cube(const std::string& name) {
        SceneObject& object = scene.CreateObject(name);
        object.AddComponent<MeshFilter>().SetSharedMesh(mesh);
        MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
        renderer.SetSharedMaterial(material);
        return renderer;
    }

    Testing::TestScene scene;
    std::shared_ptr<RecordingBackend> backend = std::make_shared<RecordingBackend>();
    std::shared_ptr<Material> material = std::make_shared<Material>("Stone");
    // The lambda is called on the spot, so the mesh is complete before a test body runs.
    std::shared_ptr<Mesh> mesh = [] {
        auto m = std::make_shared<Mesh>("Tri");
        m->SetVertices(std::vector<Vector3>{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
        m->SetTriangles(std::vector<int>{0, 1, 2});
        return m;
    }();
};

TEST_F(Rendering, OnlyActiveEnabledRenderersWithGeometryReachTheBackend) {
    MeshRenderer& shown = Cube("Shown");
    Cube("Disabled").SetEnabled(false);
    Cube("Inactive").GetSceneObject().SetActive(false);
    MeshRenderer& empty = Cube("Empty");
    // This object has renderer, filter and material, but its mesh holds no vertices and so nothing
    // to draw.
    empty.GetComponent<MeshFilter>()->SetSharedMesh(std::make_shared<Mesh>());
    scene.CreateObject("NoFilter").AddComponent<MeshRenderer>();
    scene.Step();
    EXPECT_EQ(backend->frames, 1);
    // An ASSERT, because the element is read further down and the list must not be empty then.
    ASSERT_EQ(backend->meshMaterials.size(), 1u);

    // What is drawn follows the renderer's own copy once it has one.
    Material& own = shown.OwnMaterial();
    scene.Step();
    ASSERT_EQ(backend->meshMaterials.size(), 1u);
    EXPECT_EQ(backend->meshMaterials[0], &own);

    shown.GetSceneObject().Destroy();
    scene.Step();
    EXPECT_TRUE(backend->meshMaterials.empty());
}

TEST_F(Rendering, CamerasComeInDepthOrderAndLinesParticlesAndCollectorsJoin) {
    // Created in the reverse of their depth order, so a list left in creation order would fail.
    scene.CreateObject("Overlay").AddComponent<Camera>().depth = 5.0f;
    scene.CreateObject("World").AddComponent<Camera>().depth = -1.0f;
    LineRenderer& line = scene.CreateObject("Line").AddComponent<LineRenderer>();
    line.SetPositionCount(1);
    scene.CreateObject("Sparks").AddComponent<ParticleSystem>().bursts = {{0.0f, 3}};
    OneQuad quad;
    scene.GetSystem<RenderSystem>().AddCollector(quad);
    scene.Step();
    EXPECT_EQ(backend->cameraDepths, (std::vector<float>{-1.0f, 5.0f}));
    EXPECT_EQ(backend->lineCount, 0u); // one point is no line
    EXPECT_EQ(backend->particleSystems, 1u);
    EXPECT_EQ(backend->quads, 1u);
    line.SetPositionCount(2);
    // quad is a local while the scene belongs to the fixture and outlives it, so the collector has
    // to be taken out before the test ends.
    scene.GetSystem<RenderSystem>().RemoveCollector(quad);
    scene.Step();
    EXPECT_EQ(backend->lineCount, 1u);
    EXPECT_EQ(backend->quads, 0u);
}

// A shadow lies at its object's world position, lifted by its offset, and only while it is shown.
TEST_F(Rendering, BlobShadowsLieUnderTheirObjectsWhileActiveAndEnabled) {
    SceneObject& root = scene.CreateObject("Root");
    root.GetTransform().SetPosition({1, 0, 0});
    root.GetTransform().SetRotation(Math::Euler({0, 90, 0}));
    SceneObject& character = scene.CreateObject("Character", &root.GetTransform());
    character.GetTransform().SetLocalPosition({0, 0.5f, 2}); // 2 forward of a root turned to +X
    BlobShadow& shadow = character.AddComponent<BlobShadow>();
    shadow.radius = 0.8f;
    shadow.opacity = 0.4f;
    shadow.groundOffset = 0.05f;
    BlobShadow& off = scene.CreateObject("Off").AddComponent<BlobShadow>();
    off.SetEnabled(false);
    scene.CreateObject("Hidden").AddComponent<BlobShadow>().GetSceneObject().SetActive(false);
    scene.Step();
    ASSERT_EQ(backend->shadows.size(), 1u);
    // The root's quarter turn takes the local offset (0, 0.5, 2) to (2, 0.5, 0). Adding the root's
    // (1, 0, 0) gives (3, 0.5, 0), and the ground offset of 0.05 lifts it to y 0.55.
    EXPECT_LT(Math::Distance(backend->shadows[0].center, Vector3(3, 0.55f, 0)), 1e-5f);
    EXPECT_FLOAT_EQ(backend->shadows[0].radius, 0.8f);
    EXPECT_FLOAT_EQ(backend->shadows[0].opacity, 0.4f);

    // Swaps which shadow is shown, so the count stays at 1 and just the position tells that it is
    // the other one.
    off.SetEnabled(true);
    character.Destroy();
    scene.Step();
    ASSERT_EQ(backend->shadows.size(), 1u);
    // This object sits at the origin with its settings untouched, so the height of 0.02 is the
    // default ground offset.
    EXPECT_LT(Math::Distance(backend->shadows[0].center, Vector3(0, 0.02f, 0)), 1e-5f);
}

TEST(NullBackend, CountsFramesAndWhatTheyHeld) {
    Testing::TestScene scene;
    RenderSystem& system = scene.GetSystem<RenderSystem>();
    // Casting to a reference throws if the scene's default backend is of another type, which fails
    // the test right here.
    auto& null = dynamic_cast<NullRenderBackend&>(system.Backend());
    scene.CreateObject("Camera").AddComponent<Camera>();
    scene.Run(0.5f);
    // Half a second gives 30 frames, which means Run steps 60 times a second unless told
    // otherwise.
    EXPECT_EQ(null.FrameCount(), 30u);
    EXPECT_EQ(null.LastCameraCount(), 1u);
    EXPECT_EQ(system.FramesRendered(), 30u);
}

TEST(LineRenderer, PointsOutsideTheCountAreRefused) {
    Testing::TestScene scene;
    SceneObject& object = scene.CreateObject("Line");
    object.GetTransform().SetPosition({0, 5, 0});
    LineRenderer& line = object.AddComponent<LineRenderer>();
    // New points start at zero: the first one is not set below, yet is expected to be (0, 0, 0).
    line.SetPositionCount(2);
    line.SetPosition(1, {1, 0, 0});
    // With a count of 2 the valid indices are 0 and 1. Both this one and the negative one below
    // are logged and change nothing.
    line.SetPosition(2, {9, 9, 9});
    line.SetPosition(-1, {9, 9, 9});
    EXPECT_EQ(scene.CountLogged(LogLevel::Error, "position index"), 2);
    EXPECT_EQ(line.Positions(), (std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}}));
    // A negative count is taken as zero instead of being refused.
    line.SetPositionCount(-3);
    EXPECT_EQ(line.PositionCount(), 0);

    // Local points move with the object.
    line.SetPositions(std::vector<Vector3>{{1, 0, 0}});
    // Switched after the points are stored: they are kept as given and turned into world space
    // when read, so (1, 0, 0) on an object at height 5 comes out as (1, 5, 0).
    line.useWorldSpace = false;
    std::vector<Vector3> world;
    line.GetWorldPositions(world);
    EXPECT_EQ(world, (std::vector<Vector3>{{1, 5, 0}}));
}

} // namespace
