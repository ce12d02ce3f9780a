/*
 * Holds the batched RaycastFan to the results of single Raycast calls. A crowded room supplies
 * triggers, limbs, touching walls, a mesh and a loose crate; a helper then casts a set of
 * directions both ways and compares every field of the hits. The tests vary origin, distance,
 * mask, yaw and trigger setting, and then move objects or change their layers without stepping,
 * because queries have to reflect such edits immediately. The last test checks that rule for rays
 * and overlaps on single objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PhysicsTestScene.h"

using namespace Engine;
using Testing::PhysicsScene;

namespace {

const int Enemy = Layers::NameToLayer("Enemy");
const int Obstacle = Layers::NameToLayer("Obstacle");
const int Ragdoll = Layers::NameToLayer("Ragdoll");
const int Player = Layers::NameToLayer("Player");

// Enemies packed round a player inside a walled room: kinematic bodies with a trigger capsule and a solid
// limb on another layer, walls, pillars, a mesh floor and a loose crate.
class Crowd : public testing::Test {
protected:
    Crowd() {
        scene.Box("North", Vector3(0, 1, 6), Vector3(12, 2, 0.5f), false, Obstacle);
        scene.Box("East", Vector3(6, 1, 0), Vector3(0.5f, 2, 12), false, Obstacle);
        scene.Box("West", Vector3(-6, 1, 0), Vector3(0.5f, 2, 12), false, Obstacle);
        // Two walls sharing a face, so some rays meet two colliders at the same distance.
        scene.Box("SouthA", Vector3(-2, 1, -6), Vector3(4, 2, 0.5f), false, Obstacle);
        scene.Box("SouthB", Vector3(2, 1, -6), Vector3(4, 2, 0.5f), false, Obstacle);
        scene.Sphere("Pillar", Vector3(3, 0.5f, 3), 0.7f, false, Obstacle);
        auto& floor = scene.Place("Floor", Vector3(0, 0, 0)).AddComponent<MeshCollider>();
        // Two triangles sharing a diagonal form a flat square from -6 to 6 at height 0.
        floor.SetMesh({{-6, 0, -6}, {-6, 0, 6}, {6, 0, 6}, {6, 0, -6}}, {0, 1, 2, 0, 2, 3});
        auto& crate = scene.Box("Crate", Vector3(-3, 0.5f, 3), Vector3(1), false);
        PhysicsScene::Body(crate, false, false);

        SceneObject& player = scene.Place("Player", Vector3(0, 0, 0), Player);
        player.AddComponent<CapsuleCollider>().center = Vector3(0, 1, 0);
        player.AddComponent<Rigidbody>().isKinematic = true;

        for (int i = 0; i < 16; ++i) {
            const float a = 6.2831853f * float(i) / 16.0f;
            // The distance cycles through 1.2, 1.6 and 2.0, so the enemies form a staggered ring
            // in which some stand behind others.
            const float r = 1.2f + 0.4f * float(i % 3);
            SceneObject& e = scene.Place("Enemy", Vector3(r * std::cos(a), 0, r * std::sin(a)), Enemy);
            auto& capsule = e.AddComponent<CapsuleCollider>();
            capsule.isTrigger = true;
            capsule.center = Vector3(0, 1, 0);
            e.AddComponent<Rigidbody>().isKinematic = true;
            SceneObject& limb = scene.CreateObject("Limb");
            // Passing false keeps the local pose rather than the world one; the offset set next is
            // then relative to the enemy.
            limb.GetTransform().SetParent(&e.GetTransform(), false);
            // The limb has no Rigidbody of its own. It belongs to the enemy's body but keeps its
            // own layer and is solid, so a mask or trigger setting can drop the capsule and still
            // leave the limb.
            limb.GetTransform().SetLocalPosition(Vector3(0, 0.25f, 0.3f));
            limb.SetLayer(Ragdoll);
            limb.AddComponent<SphereCollider>().radius = 0.3f;
            enemies.push_back(&e);
        }
        scene.Steps(3);
    }

    // Casts the fan and each ray alone, and expects the same hit from both.
    void ExpectFanMatchesLoneRays(const Vector3& origin, const std::vector<Vector3>& directions,
                                  float distance, LayerMask mask) {
        // Starts with empty hits, one per direction and in the same order, so a miss can be
        // recognised by its missing collider.
        std::vector<RaycastHit> fan(directions.size());
        int fanHits = Physics::RaycastFan(origin, directions, fan, distance, mask);
        int loneHits = 0;
        for (size_t i = 0; i < directions.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "ray " << i << " mask " << mask.bits);
            RaycastHit lone;
            const bool hit = Physics::Raycast(origin, directions[i], lone, distance, mask);
            loneHits += hit ? 1 : 0;
            // Asserted rather than expected: the lines below read the collider of both hits, so a
            // disagreement has to end the comparison here.
            ASSERT_EQ(bool(fan[i].collider), hit);
            if (!hit) continue;
            EXPECT_EQ(fan[i].collider.Get(), lone.collider.Get());
            EXPECT_EQ(fan[i].rigidbody.Get(), lone.rigidbody.Get());
            EXPECT_EQ(fan[i].transform.Get(), lone.transform.Get());
            // Point, normal and distance are compared exactly, so the fan may not trade precision
            // for speed.
            EXPECT_EQ(fan[i].point, lone.point);
            EXPECT_EQ(fan[i].normal, lone.normal);
            EXPECT_EQ(fan[i].distance, lone.distance);
        }
        // The returned count must agree with the hits themselves, not with the number of rays.
        EXPECT_EQ(fanHits, loneHits);
    }

    PhysicsScene scene;
    std::vector<SceneObject*> enemies;
};

// A view cone's fan: 101 flat rays over 120 degrees, turned by `yaw`, plus rays up, down and of no length.
std::vector<Vector3> Fan(float yaw) {
    std::vector<Vector3> directions;
    for (int k = 0; k <= 100; ++k) {
        // Steps of 1.2 degrees run from yaw - 60 at k = 0 to yaw + 60 at k = 100, converted to
        // radians.
        const float a = (yaw - 60.0f + 1.2f * float(k)) * 0.017453292f;
        directions.emplace_back(std::cos(a), 0.0f, std::sin(a));
    }
    directions.emplace_back(0.3f, -1.0f, 0.2f);
    directions.emplace_back(0.0f, 1.0f, 0.0f);
    directions.emplace_back(0.0f, 0.0f, 0.0f);
    // With a length other than 1, this shows whether both queries treat distance along the ray in
    // the same way.
    directions.emplace_back(2.0f, 0.0f, -1.0f); // not of unit length
    return directions;
}

TEST_F(Crowd, FanHitsWhatEachRayHitsAlone) {
    const struct {
        Vector3 origin;
        float distance;
        LayerMask mask;
        bool hitTriggers;
    } cases[] = {
        // An enemy's cone looking past the crowd: enemies and limbs masked out.
        {{1.6f, 0.25f, 0.1f}, 5.0f, LayerMask(~LayerMask::GetMask({"Enemy", "Ragdoll"}).bits), true},
        {{1.6f, 0.25f, 0.1f}, 5.0f, LayerMask(~LayerMask::GetMask({"Enemy", "Ragdoll"}).bits), false},
        // Limbs and triggers in the way.
        {{0.0f, 0.5f, -0.2f}, 8.0f, LayerMask::All(), true},
        {{0.0f, 0.5f, -0.2f}, 8.0f, LayerMask::All(), false},
        {{-4.0f, 1.0f, 0.0f}, Physics::Infinity, LayerMask::GetMask({"Obstacle", "Ragdoll"}), true},
        {{0.0f, 1.0f, -5.0f}, 3.0f, Physics::DefaultRaycastLayers, true},
        {{0.0f, 1.0f, 0.0f}, 0.0f, LayerMask::All(), true},
        {{2.0f, 1.0f, 0.0f}, 5.0f, LayerMask::None(), true},
    };
    for (const auto& c : cases) {
        // A shared setting, so it is written for every case instead of relying on what the
        // previous one left.
        Physics::SetQueriesHitTriggers(c.hitTriggers);
        // Turning the cone sends it toward different walls, and at 270 degrees toward the two that
        // share a face.
        for (float yaw : {0.0f, 90.0f, 200.0f, 270.0f}) {
            SCOPED_TRACE(testing::Message() << "origin " << c.origin.x << "," << c.origin.z << " yaw " << yaw
                                            << " triggers " << c.hitTriggers);
            ExpectFanMatchesLoneRays(c.origin, Fan(yaw), c.distance, c.mask);
        }
    }
}

TEST_F(Crowd, FanSeesMovesAndLayerChangesAtOnce) {
    const Vector3 origin(0.0f, 1.0f, 0.0f);
    const LayerMask enemiesOnly = LayerMask::GetMask({"Enemy"});
    // Every third enemy, six in all, goes into a row at z = -3 with x from -4 to 3.5.
    for (size_t i = 0; i < enemies.size(); i += 3)
        enemies[i]->GetTransform().SetPosition(Vector3(0.5f * float(i) - 4.0f, 0.0f, -3.0f));
    // This one now fails the enemies-only mask although its object and shape are unchanged.
    enemies[1]->SetLayer(Obstacle);
    // No step has run since the edits, so both queries have to pick them up by themselves; the
    // comparison after the step shows that stepping does not upset them.
    ExpectFanMatchesLoneRays(origin, Fan(0.0f), 8.0f, LayerMask::All());
    ExpectFanMatchesLoneRays(origin, Fan(270.0f), 8.0f, enemiesOnly);
    scene.Steps(1);
    ExpectFanMatchesLoneRays(origin, Fan(270.0f), 8.0f, enemiesOnly);
}

// A layer changed by code counts for the very next query, for a collider of its own, a body's own collider
// and a body's limb alike.
TEST(QueryLayers, ALayerChangeCountsForTheNextQuery) {
    struct Case {
        const char* name;
        bool body;
        bool limb;
    } cases[] = {{"static", false, false}, {"body", true, false}, {"limb of a body", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        scene.Box("Wall", Vector3(0, 0, 5), Vector3(4, 4, 0.5f), false, Obstacle);
        SceneObject& holder = scene.Place("Holder", Vector3(0, 0, 2), Enemy);
        // The object whose layer is changed and whose name is expected: the holder itself, or the
        // limb that carries the collider in its place.
        SceneObject* shape = &holder;
        if (c.body) holder.AddComponent<Rigidbody>().isKinematic = true;
        if (c.limb) {
            shape = &scene.CreateObject("Limb");
            // The local pose stays at zero, so the limb sits exactly on the holder and the same
            // ray fits all three cases.
            shape->GetTransform().SetParent(&holder.GetTransform(), false);
            shape->SetLayer(Enemy);
        }
        shape->AddComponent<SphereCollider>().radius = 0.5f;
        scene.Steps(1);

        const LayerMask mask = LayerMask::GetMask({"Enemy", "Obstacle"});
        const Vector3 directions[] = {Math::Forward};
        RaycastHit fan[1];
        // Names the first object hit, through a lone ray or a fan of one, so both paths can be
        // held to the same expectation.
        auto hitName = [&](bool alone) -> std::string {
            RaycastHit hit;
            if (alone) {
                if (!Physics::Raycast(Vector3(0.0f), Math::Forward, hit, 10.0f, mask)) return "none";
                return hit.collider->GetSceneObject().Name();
            }
            Physics::RaycastFan(Vector3(0.0f), directions, fan, 10.0f, mask);
            return fan[0].collider ? fan[0].collider->GetSceneObject().Name() : "none";
        };
        auto overlapCount = [&] {
            Collider* found[4];
            // The small sphere lies well inside the shape at z = 2 and far from the wall, so the
            // count can only be 1 or 0.
            return Physics::OverlapSphereNonAlloc(Vector3(0, 0, 2), 0.1f, found, mask);
        };
        const std::string name = shape->Name();
        EXPECT_EQ(hitName(true), name);
        EXPECT_EQ(hitName(false), name);
        EXPECT_EQ(overlapCount(), 1);
        // Ragdoll is not in the mask, so the ray must pass through the shape and reach the wall
        // behind it. No step runs between the change and the queries.
        shape->SetLayer(Ragdoll);
        EXPECT_EQ(hitName(true), "Wall");
        EXPECT_EQ(hitName(false), "Wall");
        EXPECT_EQ(overlapCount(), 0);
        // Going back is tested too, since a shape dropped from the queries has to be found again
        // just as promptly.
        shape->SetLayer(Enemy);
        EXPECT_EQ(hitName(true), name);
        EXPECT_EQ(hitName(false), name);
        EXPECT_EQ(overlapCount(), 1);
    }
}

} // namespace
