/*
 * Checks sphere overlaps and raycasts against small scenes whose distances can be worked out by
 * hand. Overlap tests compare the names or the number of the colliders found, while ray tests
 * compare distance, point, normal and the objects named by the hit. Most tests query right after
 * building the scene, without a step, so new colliders have to be visible at once. Whether queries
 * see triggers is a setting shared through Physics, so tests that depend on it set it just before
 * they query. The last test runs the simulation instead, to see what mesh colliders rest on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "PhysicsTestScene.h"

using namespace Engine;
using Testing::PhysicsScene;

namespace {

// These lookups run during static initialisation, so the layer names must be known before the
// first test starts.
const int Enemy = Layers::NameToLayer("Enemy");
const int Target = Layers::NameToLayer("Target");
const int Player = Layers::NameToLayer("Player");
const int IgnoreRaycast = Layers::NameToLayer("Ignore Raycast");

// A set makes the comparison independent of the order in which a query reports its hits. The
// pointers must not be null, as each one is followed to its object.
std::set<std::string> Names(const std::vector<Collider*>& found) {
    std::set<std::string> names;
    for (Collider* c : found)
        names.insert(c->GetSceneObject().Name());
    return names;
}

// A ground quad two units wide, its front facing up.
void Quad(MeshCollider& mesh) {
    // The winding decides the front: the edges from corner 0 to corners 1 and 2 are (0, 0, 2) and
    // (2, 0, 2), and their cross product (0, 4, 0) points up. The second triangle gives the same.
    // Reversing the order would turn the front down, and rays from above would then miss.
    mesh.SetMesh({{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}}, {0, 1, 2, 0, 2, 3});
}

TEST(Overlap, FindsByShapeLayerAndTriggerSetting) {
    PhysicsScene scene;
    scene.Box("Crate", Vector3(0.0f), Vector3(1.0f), false, Enemy);
    scene.Sphere("Ball", Vector3(2.0f, 0.0f, 0.0f), 0.5f, false, Target);
    scene.Box("Pickup", Vector3(0.0f, 0.0f, 2.0f), Vector3(1.0f), true);
    SceneObject& runner = scene.Place("Runner", Vector3(0.0f, 0.0f, -2.0f), Player);
    // The capsule sits on a dynamic body, so the same queries must find colliders with and without
    // one. No step runs, so it stays where it was placed.
    runner.AddComponent<CapsuleCollider>();
    runner.AddComponent<Rigidbody>().useGravity = false;
    scene.Box("Wall", Vector3(10.0f, 0.0f, 0.0f));

    struct Case {
        Vector3 center;
        float radius;
        LayerMask mask;
        bool hitTriggers;
        std::set<std::string> expected;
    };
    // The crate reaches 0.5 from the origin, and the ball, pickup and runner stand 2 away with a
    // half width of 0.5, hence 1.5. The wall's top is at y = 0.5: a sphere of radius 0.2 at y =
    // 0.6 reaches down to 0.4 and touches, one at y = 0.8 stops at 0.6 and misses.
    const Case cases[] = {
        {Vector3(0.0f), 1.0f, LayerMask::All(), true, {"Crate"}},
        {Vector3(0.0f), 1.49f, LayerMask::All(), true, {"Crate"}},
        // Every other shape's nearest point lies exactly 1.5 away: the surface counts.
        {Vector3(0.0f), 1.5f, LayerMask::All(), true, {"Crate", "Ball", "Pickup", "Runner"}},
        {Vector3(0.0f), 1.5f, LayerMask::All(), false, {"Crate", "Ball", "Runner"}},
        {Vector3(0.0f), 1.5f, LayerMask::GetMask({"Enemy", "Target"}), true, {"Crate", "Ball"}},
        {Vector3(0.0f), 5.0f, LayerMask::None(), true, {}},
        {Vector3(10.0f, 0.6f, 0.0f), 0.2f, LayerMask::All(), true, {"Wall"}},
        {Vector3(10.0f, 0.8f, 0.0f), 0.2f, LayerMask::All(), true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << " mask " << c.mask.bits << " triggers "
                                        << c.hitTriggers << " at x " << c.center.x);
        Physics::SetQueriesHitTriggers(c.hitTriggers);
        EXPECT_EQ(Names(Physics::OverlapSphere(c.center, c.radius, c.mask)), c.expected);
        // Eight slots are more than the five colliders in the scene, so the buffer never cuts the
        // result short and both forms of the query must agree.
        std::array<Collider*, 8> buffer{};
        const int count = Physics::OverlapSphereNonAlloc(c.center, c.radius, buffer, c.mask);
        EXPECT_EQ(Names(std::vector<Collider*>(buffer.begin(), buffer.begin() + count)), c.expected);
    }
}

TEST(Overlap, NonAllocWritesNoMoreThanTheBufferHolds) {
    PhysicsScene scene;
    std::set<Collider*> all;
    // The balls stand at x = 0 to 0.4, so all five overlap the query sphere of radius 1 and
    // compete for the three slots.
    for (int i = 0; i < 5; ++i)
        all.insert(&scene.Sphere("Ball" + std::to_string(i), Vector3(0.1f * i, 0.0f, 0.0f)));
    Collider* outsider = &scene.Sphere("Outsider", Vector3(50.0f, 0.0f, 0.0f));
    std::array<Collider*, 4> buffer;
    // The outsider is 50 units away and cannot be a result, so a slot that still holds it has not
    // been written.
    buffer.fill(outsider);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc(Vector3(0.0f), 1.0f, std::span<Collider*>(buffer.data(), 3)), 3);
    const std::set<Collider*> written(buffer.begin(), buffer.begin() + 3);
    // Three different pointers show that no collider was reported twice to fill the span.
    EXPECT_EQ(written.size(), 3u);
    for (Collider* c : written)
        EXPECT_TRUE(all.count(c));
    EXPECT_EQ(buffer[3], outsider) << "nothing written past the span";

    std::array<Ref<Collider>, 10> refs;
    // With room to spare the count is the true number of hits: slots 0 to 4 are filled and slot 5
    // stays empty.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc(Vector3(0.0f), 1.0f, refs), 5);
    EXPECT_TRUE(refs[4]);
    EXPECT_FALSE(refs[5]);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc(Vector3(0.0f), 1.0f, std::span<Collider*>()), 0);
}

// Moved transforms count at once; a collider field set by code counts after SyncTransforms or the next step,
// so the many queries of one step share one sync.
TEST(Overlap, SeesTransformsAtOnceAndFieldsAfterASync) {
    PhysicsScene scene;
    auto& crate = scene.Box("Crate", Vector3(0.0f));
    scene.Steps(1);
    crate.GetTransform().SetPosition(Vector3(5.0f, 0.0f, 0.0f));
    // The crate has left the origin without a step, so the query itself has to pick up the new
    // position.
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(0.0f), 0.1f).empty());
    EXPECT_EQ(Physics::OverlapSphere(Vector3(5.0f, 0.0f, 0.0f), 0.1f).size(), 1u);
    // A width of 4 around x = 5 would reach to 7, but until the sync the box still ends at 5.5,
    // short of the query at 6.8.
    crate.size = Vector3(4.0f);
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(6.8f, 0.0f, 0.0f), 0.1f).empty());
    Physics::SyncTransforms();
    EXPECT_EQ(Physics::OverlapSphere(Vector3(6.8f, 0.0f, 0.0f), 0.1f).size(), 1u);
    // The scale halves the width from 4 to 2, so the box now ends at x = 6 and the query sphere,
    // which starts at 6.7, misses. Scale belongs to the transform and needs no sync, unlike the
    // size field above.
    crate.GetTransform().SetLocalScale(Vector3(0.5f));
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(6.8f, 0.0f, 0.0f), 0.1f).empty());
    // Switching the component off and on also takes effect without a sync.
    crate.SetEnabled(false);
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(5.0f, 0.0f, 0.0f), 0.1f).empty());
    crate.SetEnabled(true);
    EXPECT_EQ(Physics::OverlapSphere(Vector3(5.0f, 0.0f, 0.0f), 0.1f).size(), 1u);
}

TEST(Overlap, MeshTrianglesAndRefusedMeshes) {
    PhysicsScene scene;
    auto& ground = scene.Place("Ground", Vector3(0.0f)).AddComponent<MeshCollider>();
    Quad(ground);
    ground.GetTransform().SetLocalScale(Vector3(3.0f, 1.0f, 3.0f));
    // The scale stretches the quad to 3 units each way at y = 0. A sphere of radius 0.5 at height
    // 0.4 dips below the surface, at 0.6 it stays 0.1 above, and at x = 3.6 it ends 0.1 short of
    // the edge.
    EXPECT_EQ(Physics::OverlapSphere(Vector3(2.5f, 0.4f, 0.0f), 0.5f).size(), 1u);
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(2.5f, 0.6f, 0.0f), 0.5f).empty());
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(3.6f, 0.0f, 0.0f), 0.5f).empty());
    // Index 2 points past the two vertices, so the mesh is refused with an error. The earlier quad
    // must be gone as well: even a sphere of radius 5 around it finds nothing.
    ground.SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2});
    EXPECT_TRUE(scene.Logged(LogLevel::Error, "mesh collider"));
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(0.0f), 5.0f).empty());
}

// Three colliders lined up along z: the trigger spans -2.5 to -1.5, the near box -0.5 to 0.5 and
// the far sphere 4 to 6. Only the sphere has a body, which lets tests compare hits with and
// without one.
class Rays : public ::testing::Test {
protected:
    Rays() {
        ghost = &scene.Box("Ghost", Vector3(0.0f, 0.0f, -2.0f), Vector3(1.0f), true);
        near = &scene.Box("Near", Vector3(0.0f), Vector3(1.0f), false, Enemy);
        far = &scene.Sphere("Far", Vector3(0.0f, 0.0f, 5.0f), 1.0f, false, Target);
        farBody = &PhysicsScene::Body(*far, false, false);
    }
    PhysicsScene scene;
    // The pointers refer to components of objects in the scene above, so they are good only as
    // long as it lives.
    BoxCollider* ghost = nullptr;
    BoxCollider* near = nullptr;
    SphereCollider* far = nullptr;
    Rigidbody* farBody = nullptr;
};

TEST_F(Rays, HitTheNearestAcceptedColliderAlongTheRay) {
    struct Case {
        const char* name;
        Vector3 origin;
        Vector3 direction;
        float maxDistance;
        LayerMask mask;
        bool hitTriggers;
        const char* expected; // null: no hit
        float distance;
    };
    const Vector3 start(0.0f, 0.0f, -5.0f);
    // From z = -5 the front faces lie 2.5, 4.5 and 9 away, so 4.4 falls short of the near box and
    // 4.5 just reaches it. A ray starting inside the near box passes over it and meets the sphere
    // at z = 4. A direction ten times as long leaves the distance at 4.5, because distances are in
    // world units, not multiples of the direction.
    const Case cases[] = {
        {"trigger first", start, Math::Forward, Physics::Infinity, Physics::DefaultRaycastLayers, true,
         "Ghost", 2.5f},
        {"triggers skipped", start, Math::Forward, Physics::Infinity, Physics::DefaultRaycastLayers, false,
         "Near", 4.5f},
        {"mask skips nearer", start, Math::Forward, Physics::Infinity, LayerMask::GetMask({"Target"}), true,
         "Far", 9.0f},
        {"too short", start, Math::Forward, 4.4f, Physics::DefaultRaycastLayers, false, nullptr, 0.0f},
        {"just long enough", start, Math::Forward, 4.5f, Physics::DefaultRaycastLayers, false, "Near", 4.5f},
        {"long direction", start, Math::Forward * 10.0f, Physics::Infinity, Physics::DefaultRaycastLayers,
         false, "Near", 4.5f},
        {"starts inside", Vector3(0.0f), Math::Forward, Physics::Infinity, Physics::DefaultRaycastLayers,
         false, "Far", 4.0f},
        {"zero direction", start, Vector3(0.0f), Physics::Infinity, LayerMask::All(), true, nullptr, 0.0f},
        {"pointing away", start, -Math::Forward, Physics::Infinity, LayerMask::All(), true, nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Physics::SetQueriesHitTriggers(c.hitTriggers);
        RaycastHit hit;
        const bool found = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask);
        // The overload without a hit must give the same answer for the same ray.
        EXPECT_EQ(Physics::Raycast(c.origin, c.direction, c.maxDistance, c.mask), found);
        ASSERT_EQ(found, c.expected != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.collider->GetSceneObject().Name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        // The direction is normalised here too, or the row with the long direction would expect a
        // point ten times too far.
        EXPECT_NEAR(Math::Distance(hit.point, c.origin + Math::Normalized(c.direction) * c.distance), 0.0f,
                    1e-4f);
        // The rows that hit all run forward and strike head on, so the normal points straight back
        // along the ray.
        EXPECT_GT(Math::Dot(hit.normal, -Math::Forward), 0.999f);
    }
}

TEST_F(Rays, HitNamesTheColliderItsTransformAndBody) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0.0f, 0.0f, 10.0f), -Math::Forward, hit));
    EXPECT_EQ(hit.collider.Get(), far);
    EXPECT_EQ(hit.transform.Get(), &far->GetTransform());
    EXPECT_EQ(hit.rigidbody.Get(), farBody);
    // The hit is reused on purpose of the check below: it still names the sphere's body, and a hit
    // on the box, which has none, must clear that.
    ASSERT_TRUE(Physics::Raycast(Vector3(0.0f, 5.0f, 0.0f), -Math::Up, hit));
    EXPECT_EQ(hit.collider.Get(), near);
    EXPECT_FALSE(hit.rigidbody);
}

TEST_F(Rays, DefaultMaskSkipsTheIgnoreRaycastLayer) {
    near->GetSceneObject().SetLayer(IgnoreRaycast);
    RaycastHit hit;
    // Leaves the trigger out, which would otherwise be hit first in both rays.
    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast(Vector3(0.0f, 0.0f, -5.0f), Math::Forward, hit));
    EXPECT_EQ(hit.collider.Get(), far);
    // The mask comes after the distance, so a distance has to be given; 100 is far beyond the
    // sphere.
    ASSERT_TRUE(Physics::Raycast(Vector3(0.0f, 0.0f, -5.0f), Math::Forward, hit, 100.0f, LayerMask::All()));
    EXPECT_EQ(hit.collider.Get(), near);
}

TEST(RayShapes, ScaledOffsetAndTurnedShapes) {
    struct Case {
        const char* name;
        std::function<void(PhysicsScene&)> build;
        Vector3 origin, direction;
        float distance; // negative: no hit
        Vector3 normal;
    };
    auto capsuleAlongX = [](PhysicsScene& s) {
        auto& c = s.Place("Shape", Vector3(0.0f)).AddComponent<CapsuleCollider>();
        // Direction 0 lays the capsule along x. The height includes the caps, so it reaches 1.5
        // each way, with the cap centres at x = 1 and x = -1.
        c.direction = 0;
        c.height = 3.0f;
    };
    // For the cap hit from above, x = 1.2 is 0.2 past the cap centre, so the surface is at the
    // square root of 0.25 - 0.04 = 0.21, about 0.458 high, and the ray travels about 4.542. At x =
    // 1.6 the ray passes beyond the end at 1.5.
    const Case cases[] = {
        {"box scaled along x",
         [](PhysicsScene& s) {
             // The half width becomes 1, so the ray from x = -5 travels 4.
             s.Box("Shape", Vector3(0.0f)).GetTransform().SetLocalScale(Vector3(2.0f, 1.0f, 1.0f));
         },
         Vector3(-5.0f, 0.0f, 0.0f), Math::Right, 4.0f, -Math::Right},
        {"box turned a quarter about y",
         [](PhysicsScene& s) {
             // The quarter turn brings the long side, 4 units, onto the x axis: the half length is
             // 2 and the distance 3.
             auto& b = s.Box("Shape", Vector3(0.0f), Vector3(1.0f, 1.0f, 4.0f));
             b.GetTransform().SetEulerAngles(Vector3(0.0f, 90.0f, 0.0f));
         },
         Vector3(-5.0f, 0.0f, 0.0f), Math::Right, 3.0f, -Math::Right},
        {"sphere with centre and scale",
         [](PhysicsScene& s) {
             auto& b = s.Sphere("Shape", Vector3(0.0f));
             // The scale applies to the centre as well as the radius: the centre moves to y = 2
             // and the radius grows to 1, so the top is at 3 and the ray from 10 travels 7.
             b.center = Vector3(0.0f, 1.0f, 0.0f);
             b.GetTransform().SetLocalScale(Vector3(2.0f));
         },
         Vector3(0.0f, 10.0f, 0.0f), -Math::Up, 7.0f, Math::Up},
        {"capsule cap", capsuleAlongX, Vector3(-5.0f, 0.0f, 0.0f), Math::Right, 3.5f, -Math::Right},
        {"capsule side", capsuleAlongX, Vector3(0.0f, 5.0f, 0.0f), -Math::Up, 4.5f, Math::Up},
        {"capsule cap from above", capsuleAlongX, Vector3(1.2f, 5.0f, 0.0f), -Math::Up,
         5.0f - std::sqrt(0.21f), Math::Normalized(Vector3(0.2f, std::sqrt(0.21f), 0.0f))},
        {"capsule missed", capsuleAlongX, Vector3(1.6f, 5.0f, 0.0f), -Math::Up, -1.0f, Vector3(0.0f)},
        {"mesh front",
         [](PhysicsScene& s) { Quad(s.Place("Shape", Vector3(0.0f)).AddComponent<MeshCollider>()); },
         Vector3(0.5f, 5.0f, 0.2f), -Math::Up, 5.0f, Math::Up},
        {"mesh back",
         [](PhysicsScene& s) { Quad(s.Place("Shape", Vector3(0.0f)).AddComponent<MeshCollider>()); },
         Vector3(0.5f, -5.0f, 0.2f), Math::Up, -1.0f, Vector3(0.0f)},
        {"mesh scaled and raised",
         [](PhysicsScene& s) {
             // Scaled by 2 the quad reaches 2 units each way, so the ray at x = 1.5 hits it;
             // unscaled it would end at 1. Raised to y = 1 it lies 4 below the start.
             auto& m = s.Place("Shape", Vector3(0.0f, 1.0f, 0.0f)).AddComponent<MeshCollider>();
             Quad(m);
             m.GetTransform().SetLocalScale(Vector3(2.0f));
         },
         Vector3(1.5f, 5.0f, -1.5f), -Math::Up, 4.0f, Math::Up},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        c.build(scene);
        RaycastHit hit;
        const bool found = Physics::Raycast(c.origin, c.direction, hit);
        // A negative distance in the row stands for an expected miss, and such rows skip the
        // checks on the hit.
        ASSERT_EQ(found, c.distance >= 0);
        if (!found) continue;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        // A dot product above 0.999 allows the normal to be off by about 2.6 degrees.
        EXPECT_GT(Math::Dot(hit.normal, c.normal), 0.999f)
            << hit.normal.x << " " << hit.normal.y << " " << hit.normal.z;
    }
}

TEST(MeshBodies, BallRestsOnAMeshGroundAndAMeshBodyOnABox) {
    PhysicsScene scene;
    auto& ground = scene.Place("Ground", Vector3(0.0f)).AddComponent<MeshCollider>();
    Quad(ground);
    ground.GetTransform().SetLocalScale(Vector3(5.0f, 1.0f, 5.0f));
    auto& ball = scene.Sphere("Ball", Vector3(0.0f, 2.0f, 0.0f));
    PhysicsScene::Body(ball);

    // The floor's top is at y = 0, and at x = 20 it is well clear of the quad, which ends at x =
    // 5, so the two drops cannot disturb each other.
    scene.Box("Floor", Vector3(20.0f, -0.5f, 0.0f), Vector3(4.0f, 1.0f, 4.0f));
    auto& cube = scene.Place("Cube", Vector3(20.0f, 2.0f, 0.0f)).AddComponent<MeshCollider>();
    std::vector<Vector3> corners;
    // The three low bits of the index pick the sign on x, y and z: index 5 has bits 1 and 4 set
    // and gives (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i)
        corners.emplace_back(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
    // The indices name just one triangle, while the vertices hold all eight corners. Resting at
    // half a cube's height thus depends on the corners, not on the triangle.
    cube.SetMesh(corners, {0, 1, 2});
    cube.GetSceneObject().AddComponent<Rigidbody>();

    // Ball and cube both fall 1.5 units, from y = 2 to a rest height of 0.5.
    scene.Run(2.0f, 50.0f);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.03f);
    EXPECT_NEAR(cube.GetTransform().Position().y, 0.5f, 0.03f) << "a dynamic mesh body collides as its hull";
}

} // namespace
