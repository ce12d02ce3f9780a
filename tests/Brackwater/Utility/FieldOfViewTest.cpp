// The view cone against real colliders: the shape of the fan, walls cutting it back, the target swapping
// the material and being reported, the pause while no level is played, and a refused ray count.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <memory>
#include <string>
#include <vector>

#include "Brackwater/Manager/GameManager.h"
#include "Brackwater/Utility/FieldOfView.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Math.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Harness/TestScene.h"

using Brackwater::Manager::GameManager;
using Brackwater::Utility::FieldOfView;
using Engine::LogLevel;
using Engine::Ref;
using Engine::SceneObject;
using Engine::Transform;
using Engine::Vector3;

namespace {

constexpr float Tolerance = 1e-3f;

class FieldOfViewTest : public ::testing::Test {
protected:
    void SetUp() override { GameManager::SetIsPlaying(true); }

    // A cone one unit above the ground, reporting every scan into `reports` ("all:" and "own:" with the
    // name seen, or "none").
    FieldOfView& MakeCone(float yaw = 0.0f, Vector3 scale = Vector3(1.0f)) {
        SceneObject& object = scene.CreateObject("Cone");
        object.GetTransform().SetPosition(Vector3(0, 1, 0));
        object.GetTransform().SetEulerAngles(Vector3(0, yaw, 0));
        object.GetTransform().SetLocalScale(scale);
        FieldOfView& cone = object.AddComponent<FieldOfView>();
        cone.defaultMaterial = defaultMaterial;
        cone.detectedMaterial = detectedMaterial;
        FieldOfView::OnAllHitChecked->Subscribe(&object,
                                                [this](Ref<Transform> seen) { Report("all", seen); });
        cone.OnHitChecked.Subscribe(&object, [this](Ref<Transform> seen) { Report("own", seen); });
        // Physics steps reach a component from the frame after its first one.
        scene.Step(0.0f);
        return cone;
    }
    SceneObject& Wall(Vector3 centre, Vector3 size) {
        SceneObject& wall = scene.CreateObject("Wall");
        wall.GetTransform().SetPosition(centre);
        wall.AddComponent<Engine::BoxCollider>().size = size;
        return wall;
    }
    // A tagged body whose collider sits on a child, as the player's does: the body's object is the one
    // seen.
    SceneObject& Target(const std::string& name, Vector3 at) {
        SceneObject& root = scene.CreateObject(name);
        root.SetTag("Player");
        root.GetTransform().SetPosition(at);
        Engine::Rigidbody& body = root.AddComponent<Engine::Rigidbody>();
        body.isKinematic = true;
        body.useGravity = false;
        SceneObject& shape = scene.CreateObject(name + "Shape", &root.GetTransform());
        shape.AddComponent<Engine::SphereCollider>().radius = 0.3f;
        return root;
    }
    void Report(const char* event, const Ref<Transform>& seen) {
        reports.push_back(std::string(event) + ":" + (seen ? seen->GetSceneObject().Name() : "none"));
    }
    // One frame of exactly one physics step.
    void Scan() {
        reports.clear();
        scene.Step(0.02f);
    }
    static Vector3 Unobstructed(const FieldOfView& cone, int k) {
        const float step = cone.rayCount > 0 ? cone.viewAngle / static_cast<float>(cone.rayCount) : 0.0f;
        return FieldOfView::GetVectorFromAngle(cone.viewAngle * 0.5f - step * static_cast<float>(k)) *
               cone.viewDistance;
    }
    static std::string Near(const Vector3& v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }

    Testing::TestScene scene;
    std::shared_ptr<Engine::Material> defaultMaterial = std::make_shared<Engine::Material>("Calm");
    std::shared_ptr<Engine::Material> detectedMaterial = std::make_shared<Engine::Material>("Alarmed");
    std::vector<std::string> reports;
};

} // namespace

TEST_F(FieldOfViewTest, GetVectorFromAngleIsTheHorizontalUnitVector) {
    const struct {
        float angle;
        Vector3 expected;
    } cases[] = {
        {0, {1, 0, 0}}, {90, {0, 0, 1}}, {-90, {0, 0, -1}}, {180, {-1, 0, 0}}, {30, {0.8660254f, 0, 0.5f}}};
    for (const auto& c : cases)
        EXPECT_TRUE(Engine::Math::Approximately(FieldOfView::GetVectorFromAngle(c.angle), c.expected, 1e-5f))
            << c.angle;
}

// With nothing in range the mesh is the whole sector in the cone's own space, whatever its yaw and scale:
// the apex, then rays from +viewAngle/2 down to -viewAngle/2, a triangle between each neighbouring pair,
// each facing up. rayCount 0 is a single ray along the upper edge and no triangle.
TEST_F(FieldOfViewTest, NothingInRangeGivesTheFullSectorFacingUp) {
    const struct {
        int32_t rayCount;
        float viewAngle, yaw;
        Vector3 scale;
    } cases[] = {{100, 60, 0, Vector3(1)},
                 {4, 90, 135, Vector3(1)},
                 {7, 45, 270, Vector3(2, 1, 3)},
                 {0, 60, 0, Vector3(1)}};
    for (const auto& c : cases) {
        SCOPED_TRACE("rayCount " + std::to_string(c.rayCount) + " yaw " + std::to_string(c.yaw));
        FieldOfView& cone = MakeCone(c.yaw, c.scale);
        cone.rayCount = c.rayCount;
        cone.viewAngle = c.viewAngle;
        Scan();

        const Engine::Mesh& mesh = cone.ConeMesh();
        ASSERT_EQ(mesh.VertexCount(), c.rayCount + 2);
        EXPECT_EQ(mesh.Vertices()[0], Vector3(0));
        for (int k = 0; k <= c.rayCount; ++k)
            EXPECT_TRUE(Engine::Math::Approximately(mesh.Vertices()[k + 1], Unobstructed(cone, k), Tolerance))
                << "ray " << k << " at " << Near(mesh.Vertices()[k + 1]);
        ASSERT_EQ(mesh.TriangleCount(), c.rayCount);
        for (int t = 0; t < c.rayCount; ++t) {
            const int* tri = &mesh.Triangles()[static_cast<size_t>(t) * 3];
            EXPECT_EQ(tri[0], 0);
            EXPECT_EQ(tri[1], t + 1);
            EXPECT_EQ(tri[2], t + 2);
            // Clockwise seen from above: the edges' cross product points out of the front, up.
            const auto& v = mesh.Vertices();
            EXPECT_GT(Engine::Math::Cross(v[tri[1]] - v[tri[0]], v[tri[2]] - v[tri[0]]).y, 0.0f) << t;
        }
        EXPECT_EQ(cone.GetComponent<Engine::MeshRenderer>()->SharedMaterial(), defaultMaterial);
        EXPECT_EQ(reports, (std::vector<std::string>{"all:none", "own:none"}));
        cone.GetSceneObject().Destroy();
        scene.Step(0.0f);
    }
}

// A wall 3 units ahead of the cone's upper half (its local +X, toward local +Z) stops those rays on its
// face, in the cone's local space with its scale undone; the rays below pass at full length (unscaled), and
// an untagged wall leaves the material alone. Turned, the wall turns with the cone.
TEST_F(FieldOfViewTest, AWallCutsTheRaysThatReachItBack) {
    const struct {
        int32_t rayCount;
        float yaw;
        Vector3 scale, wallCentre, wallSize;
    } cases[] = {
        {9, 0, Vector3(1), {3.1f, 1, 2}, {0.2f, 2, 4}},
        {9, 90, Vector3(1), {2, 1, -3.1f}, {4, 2, 0.2f}}, // local +X is world -Z, local +Z world +X
        {9, 0, Vector3(2, 1, 2), {3.1f, 1, 2}, {0.2f, 2, 4}},
        {0, 0, Vector3(1), {3.1f, 1, 2}, {0.2f, 2, 4}}, // the one ray runs along the upper edge
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("rayCount " + std::to_string(c.rayCount) + " yaw " + std::to_string(c.yaw) + " scale " +
                     Near(c.scale));
        FieldOfView& cone = MakeCone(c.yaw, c.scale);
        cone.rayCount = c.rayCount;
        SceneObject& wall = Wall(c.wallCentre, c.wallSize);
        Scan();

        const Engine::Mesh& mesh = cone.ConeMesh();
        ASSERT_EQ(mesh.VertexCount(), c.rayCount + 2);
        int cut = 0;
        for (int k = 0; k <= c.rayCount; ++k) {
            const Vector3 free = Unobstructed(cone, k);
            const Vector3 vertex = mesh.Vertices()[k + 1];
            if (free.z > 0) {
                ++cut;
                // On the wall's face, 3 world units ahead along the ray's direction.
                const Vector3 expected = free * (3.0f / free.x) / c.scale;
                EXPECT_TRUE(Engine::Math::Approximately(vertex, expected, Tolerance))
                    << "ray " << k << " at " << Near(vertex) << " expected " << Near(expected);
            } else {
                EXPECT_TRUE(Engine::Math::Approximately(vertex, free, Tolerance)) << "ray " << k;
            }
        }
        EXPECT_EQ(cut, c.rayCount > 0 ? (c.rayCount + 1) / 2 : 1);
        EXPECT_EQ(cone.GetComponent<Engine::MeshRenderer>()->SharedMaterial(), defaultMaterial);
        EXPECT_EQ(reports, (std::vector<std::string>{"all:none", "own:none"}));
        cone.GetSceneObject().Destroy();
        wall.Destroy();
        scene.Step(0.0f);
    }
}

// The target in the fan swaps the material and is reported by both events in the same step, the class-wide
// one first; several targets report the last one in fan order; one behind a wall or out of range is not
// seen, and an empty scan puts the default material back.
TEST_F(FieldOfViewTest, TheTargetInTheConeSwapsTheMaterialAndIsReported) {
    struct Placed {
        const char* name;
        Vector3 at;
    };
    const struct {
        const char* what;
        std::vector<Placed> targets;
        bool wall;
        const char* seen; // nullptr: none
    } cases[] = {
        {"one ahead", {{"Player", {3, 1, 0}}}, false, "Player"},
        {"one at the upper edge", {{"Player", {3, 1, 1.7f}}}, false, "Player"},
        {"two: the lower in fan order wins", {{"Upper", {3, 1, 1}}, {"Lower", {3, 1, -1}}}, false, "Lower"},
        {"behind a wall", {{"Player", {3, 1, 0}}}, true, nullptr},
        {"out of range", {{"Player", {6, 1, 0}}}, false, nullptr},
        {"beside the fan", {{"Player", {0, 1, -3}}}, false, nullptr},
    };
    FieldOfView& cone = MakeCone();
    Scan();
    ASSERT_EQ(reports, (std::vector<std::string>{"all:none", "own:none"}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SceneObject*> placed;
        for (const Placed& p : c.targets)
            placed.push_back(&Target(p.name, p.at));
        if (c.wall) placed.push_back(&Wall({1.5f, 1, 0}, {0.2f, 2, 6}));
        Scan();
        const std::string name = c.seen ? c.seen : "none";
        EXPECT_EQ(reports, (std::vector<std::string>{"all:" + name, "own:" + name}));
        EXPECT_EQ(cone.GetComponent<Engine::MeshRenderer>()->SharedMaterial(),
                  c.seen ? detectedMaterial : defaultMaterial);

        for (SceneObject* o : placed)
            o->Destroy();
        scene.Step(0.0f);
        Scan();
        EXPECT_EQ(reports, (std::vector<std::string>{"all:none", "own:none"}));
        EXPECT_EQ(cone.GetComponent<Engine::MeshRenderer>()->SharedMaterial(), defaultMaterial);
    }
}

// While no level is played the cone keeps its last shape and material and reports nothing.
TEST_F(FieldOfViewTest, NothingChangesWhileNoLevelIsPlayed) {
    FieldOfView& cone = MakeCone();
    Target("Player", {3, 1, 0});
    Scan();
    ASSERT_EQ(reports, (std::vector<std::string>{"all:Player", "own:Player"}));
    const unsigned version = cone.ConeMesh().Version();

    GameManager::SetIsPlaying(false);
    scene.Find("Player")->Destroy();
    Wall({1, 1, 0}, {0.2f, 2, 6});
    Scan();
    scene.Step(0.1f);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(cone.ConeMesh().Version(), version);
    EXPECT_EQ(cone.GetComponent<Engine::MeshRenderer>()->SharedMaterial(), detectedMaterial);

    GameManager::SetIsPlaying(true);
    Scan();
    EXPECT_EQ(reports, (std::vector<std::string>{"all:none", "own:none"}));
    EXPECT_NEAR(cone.ConeMesh().Vertices()[cone.rayCount / 2 + 1].x, 0.9f, Tolerance)
        << "cut at the new wall";
}

// A negative ray count is refused with one error, not one a step, and scans as 0: one ray, no triangle,
// both events. A valid count afterwards scans normally again.
TEST_F(FieldOfViewTest, ANegativeRayCountLogsAnErrorAndScansAsZero) {
    FieldOfView& cone = MakeCone();
    cone.rayCount = -5;
    for (int i = 0; i < 3; ++i)
        Scan();
    EXPECT_EQ(scene.CountLogged(LogLevel::Error, "rayCount -5 is below 0"), 1) << scene.Dump(LogLevel::Error);
    EXPECT_EQ(cone.ConeMesh().VertexCount(), 2);
    EXPECT_EQ(cone.ConeMesh().TriangleCount(), 0);
    EXPECT_TRUE(Engine::Math::Approximately(cone.ConeMesh().Vertices()[1],
                                            FieldOfView::GetVectorFromAngle(30) * 5.0f, Tolerance));
    EXPECT_EQ(reports, (std::vector<std::string>{"all:none", "own:none"}));

    cone.rayCount = 8;
    Scan();
    EXPECT_EQ(cone.ConeMesh().VertexCount(), 10);
    EXPECT_EQ(cone.ConeMesh().TriangleCount(), 8);
    EXPECT_EQ(scene.CountLogged(LogLevel::Error, "below 0"), 1);
    EXPECT_EQ(scene.CountLogged(LogLevel::Warning, ""), 0) << scene.Dump(LogLevel::Warning);
}
