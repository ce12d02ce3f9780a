// Baking a level's navigation mesh from its marked colliders: what counts as floor, what is carved out,
// what a failed bake leaves, and how the next level's bake replaces the mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Harness/TestScene.h"
#include "NavTestLevels.h"

using namespace Engine;
using NavTest::Piece;

namespace {

class NavMeshBake : public ::testing::Test {
protected:
    Testing::TestScene scene;
    NavigationSystem& Navigation() { return scene.GetSystem<NavigationSystem>(); }
    bool OnMesh(const Vector3& p, float within = 0.3f) {
        Vector3 found;
        return Navigation().SamplePosition(p, within, found);
    }
    // The mesh lies over (or under) this ground point.
    bool Walkable(const Vector3& p) {
        Vector3 found;
        return Navigation().SamplePosition(p, 0.3f, found) && NavTest::Flat(found, p) < 0.01f;
    }
};

// An obstacle shape standing on a 20 x 20 floor at the origin, with the signed distance of a ground point
// from its footprint (negative inside).
struct ObstacleCase {
    const char* name;
    std::function<float(float x, float z)> fromFootprint;
    bool lowerThanClimb; // would be walked over if it were not carved
    std::function<void(TemplateNode&)> add;
};

float FromSquare(float x, float z, float half) {
    const float dx = std::abs(x) - half;
    const float dz = std::abs(z) - half;
    if (dx <= 0 && dz <= 0) return std::max(dx, dz);
    return std::hypot(std::max(dx, 0.0f), std::max(dz, 0.0f));
}

TemplateNode& ObstacleNode(Template& t, NavArea area) {
    TemplateNode& node = t.root.AddChild("Obstacle");
    node.Add<NavMeshSource>([area](NavMeshSource& s, CopyContext&) { s.area = area; });
    return node;
}

} // namespace

TEST_F(NavMeshBake, ObstacleFootprintsAreCarvedOutWithAnAgentRadiusOfClearance) {
    const std::vector<ObstacleCase> cases = {
        {"tall box", [](float x, float z) { return FromSquare(x, z, 1); }, false,
         [](TemplateNode& n) {
             n.position = {0, 1, 0};
             n.Add<BoxCollider>([](BoxCollider& b, CopyContext&) { b.size = {2, 2, 2}; });
         }},
        {"box below the climb height", [](float x, float z) { return FromSquare(x, z, 1); }, true,
         [](TemplateNode& n) {
             n.position = {0, 0.1f, 0};
             n.Add<BoxCollider>([](BoxCollider& b, CopyContext&) { b.size = {2, 0.2f, 2}; });
         }},
        {"rotated box",
         [](float x, float z) {
             const float c = std::sqrt(0.5f);
             return FromSquare(c * (x - z), c * (x + z), 1);
         },
         false,
         [](TemplateNode& n) {
             n.position = {0, 1, 0};
             n.rotation = Math::Euler(0, 45, 0);
             n.Add<BoxCollider>([](BoxCollider& b, CopyContext&) { b.size = {2, 2, 2}; });
         }},
        {"sphere", [](float x, float z) { return std::hypot(x, z) - 1; }, false,
         [](TemplateNode& n) {
             n.position = {0, 1, 0};
             n.Add<SphereCollider>([](SphereCollider& s, CopyContext&) { s.radius = 1; });
         }},
        {"capsule", [](float x, float z) { return std::hypot(x, z) - 1; }, false,
         [](TemplateNode& n) {
             n.position = {0, 1.5f, 0};
             n.Add<CapsuleCollider>([](CapsuleCollider& c, CopyContext&) {
                 c.radius = 1;
                 c.height = 3;
             });
         }},
        {"scaled box", [](float x, float z) { return FromSquare(x, z, 1); }, false,
         [](TemplateNode& n) {
             n.position = {0, 1, 0};
             n.scale = {2, 2, 2};
             n.Add<BoxCollider>([](BoxCollider& b, CopyContext&) { b.size = {1, 1, 1}; });
         }},
        {"low mesh pyramid", [](float x, float z) { return FromSquare(x, z, 1); }, true,
         [](TemplateNode& n) {
             n.Add<MeshCollider>([](MeshCollider& m, CopyContext&) {
                 m.SetMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {0, 0.3f, 0}},
                           {0, 4, 1, 1, 4, 2, 2, 4, 3, 3, 4, 0});
             });
         }},
    };
    const float radius = NavMeshSettings{}.agentRadius;
    for (const ObstacleCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (NavArea area : {NavArea::Obstacle, NavArea::Walkable}) {
            auto level = NavTest::Level("Level", {{"Floor", -10, 10, -10, 10}});
            c.add(ObstacleNode(*level, area));
            SceneObject& copy = scene.Instantiate(*level);
            ASSERT_TRUE(Navigation().HasMesh()) << scene.Dump(LogLevel::Warning);
            EXPECT_TRUE(OnMesh({8, 0, 8})) << "the floor away from the obstacle is walkable";
            if (area == NavArea::Obstacle) {
                // Over a grid around the obstacle: nothing walkable nearer the footprint than the agent's
                // radius, and everything walkable a little further out, give or take the voxel size and the
                // outline simplification.
                float nearestWalkable = 1e9f, furthestBlocked = -1e9f;
                for (float x = -3.5f; x <= 3.5f; x += 0.1f)
                    for (float z = -3.5f; z <= 3.5f; z += 0.1f) {
                        const float d = c.fromFootprint(x, z);
                        if (Walkable({x, 0, z}))
                            nearestWalkable = std::min(nearestWalkable, d);
                        else
                            furthestBlocked = std::max(furthestBlocked, d);
                    }
                EXPECT_GT(nearestWalkable, radius - 0.1f);
                EXPECT_LT(furthestBlocked, radius + 0.35f);
            } else if (c.lowerThanClimb) {
                EXPECT_TRUE(OnMesh({0, 0.3f, 0}, 0.4f)) << "marked walkable, a low shape is walked over";
            }
            scene.Destroy(copy);
            scene.Step();
        }
    }
}

TEST_F(NavMeshBake, SurfacesUpToTheMaximumSlopeAreWalkable) {
    struct Case {
        float degrees;
        bool walkable;
    };
    // Max slope 45: at the limit and one step past it on either side.
    for (const Case& c : std::vector<Case>{{20, true}, {44, true}, {46, false}, {70, false}}) {
        SCOPED_TRACE(c.degrees);
        auto level = NavTest::Level("Level", {{"Flat", 10, 20, -5, 5}});
        const float length = 4;
        const float rad = c.degrees / 180.0f * 3.14159265f;
        const float y = length * std::sin(rad);
        const float z = length * std::cos(rad);
        TemplateNode& ramp = ObstacleNode(*level, NavArea::Walkable);
        ramp.Add<MeshCollider>([y, z](MeshCollider& m, CopyContext&) {
            // Two triangles facing up, clockwise seen from above.
            m.SetMesh({{-3, 0, 0}, {3, 0, 0}, {3, y, z}, {-3, y, z}}, {0, 3, 2, 0, 2, 1});
        });
        SceneObject& copy = scene.Instantiate(*level);
        ASSERT_TRUE(Navigation().HasMesh()) << scene.Dump(LogLevel::Warning);
        EXPECT_EQ(OnMesh({0, y / 2, z / 2}, 0.5f), c.walkable);
        scene.Destroy(copy);
        scene.Step();
    }
}

TEST_F(NavMeshBake, ALevelCopiedWithAPoseBakesWhereItsPiecesLand) {
    // Yaw 90 turns local +X to world -Z: the strip x 0..10 lands on z 40..50 around x = 0.
    scene.Instantiate(*NavTest::Level("Level", {{"Strip", 0, 10, -1.5f, 1.5f}}), {0, 0, 50},
                      Math::Euler(0, 90, 0));
    ASSERT_TRUE(Navigation().HasMesh());
    EXPECT_TRUE(OnMesh({0, 0, 45}));
    EXPECT_FALSE(OnMesh({5, 0, 0}));
    EXPECT_FALSE(OnMesh({5, 0, 50}));
}

// A source marks its object and its descendants down to the next source; switching a source off takes its
// scope out; triggers, rigid bodies, inactive objects and unmarked colliders are not level geometry.
TEST_F(NavMeshBake, SourcesMarkTheirSubtreeDownToTheNextSource) {
    Template level("Level");
    level.root.Add<NavMeshBuilder>();
    TemplateNode& floors = level.root.AddChild("Floors");
    floors.Add<NavMeshSource>();
    NavTest::AddPiece(floors, {"Plain", -2, 2, -2, 2, 0, 0.5f, NavArea::Walkable, false});
    TemplateNode& trigger = floors.AddChild("Trigger");
    trigger.position = {10, -0.25f, 0};
    trigger.Add<BoxCollider>([](BoxCollider& b, CopyContext&) {
        b.size = {4, 0.5f, 4};
        b.isTrigger = true;
    });
    TemplateNode& body = floors.AddChild("Body");
    body.position = {20, -0.25f, 0};
    body.Add<BoxCollider>([](BoxCollider& b, CopyContext&) { b.size = {4, 0.5f, 4}; });
    body.Add<Rigidbody>();
    TemplateNode& off = floors.AddChild("Off");
    off.Add<NavMeshSource>([](NavMeshSource& s, CopyContext&) { s.SetEnabled(false); });
    NavTest::AddPiece(off, {"UnderOff", 28, 32, -2, 2, 0, 0.5f, NavArea::Walkable, false});
    NavTest::AddPiece(floors, {"Inactive", 38, 42, -2, 2, 0, 0.5f, NavArea::Walkable, false}).active = false;
    NavTest::AddPiece(floors, {"Yard", 46, 56, -5, 5, 0, 0.5f, NavArea::Walkable, false});
    TemplateNode& crate = floors.AddChild("Crate");
    crate.position = {51, 0.5f, 0};
    crate.Add<NavMeshSource>([](NavMeshSource& s, CopyContext&) { s.area = NavArea::Obstacle; });
    crate.AddChild("Box").Add<BoxCollider>([](BoxCollider& b, CopyContext&) { b.size = {1, 1, 1}; });
    TemplateNode& loose = level.root.AddChild("Unmarked");
    loose.position = {60, -0.25f, 0};
    loose.Add<BoxCollider>([](BoxCollider& b, CopyContext&) { b.size = {4, 0.5f, 4}; });

    scene.Instantiate(level);
    ASSERT_TRUE(Navigation().HasMesh()) << scene.Dump(LogLevel::Warning);
    struct Expect {
        const char* name;
        Vector3 at;
        bool walkable;
    };
    for (const Expect& e : std::vector<Expect>{{"marked by the group", {0, 0, 0}, true},
                                               {"trigger", {10, 0, 0}, false},
                                               {"rigid body", {20, 0, 0}, false},
                                               {"under a disabled source", {30, 0, 0}, false},
                                               {"inactive object", {40, 0, 0}, false},
                                               {"yard beside the crate", {47.5f, 0, 3.5f}, true},
                                               {"under the nested obstacle", {51, 0, 0}, false},
                                               {"unmarked collider", {60, 0, 0}, false}}) {
        EXPECT_EQ(OnMesh(e.at, 0.4f), e.walkable) << e.name;
    }
}

TEST_F(NavMeshBake, AFailedBakeLeavesNoMeshAndSaysWhy) {
    struct Case {
        const char* name;
        std::vector<Piece> pieces;
        std::function<void(NavMeshBuilder&)> settings;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"no sources", {}, {}, "no walkable geometry"},
        {"only obstacles", {{"Rock", -1, 1, -1, 1, 1, 1, NavArea::Obstacle}}, {}, "no walkable geometry"},
        {"zero cell size", {{"Floor", -5, 5, -5, 5}}, [](NavMeshBuilder& b) { b.cellSize = 0; }, "cell size"},
        {"vertical slope",
         {{"Floor", -5, 5, -5, 5}},
         [](NavMeshBuilder& b) { b.maxSlope = 90; },
         "max slope"},
        {"agent under three cells high",
         {{"Floor", -5, 5, -5, 5}},
         [](NavMeshBuilder& b) { b.agentHeight = 0.15f; },
         "agent height"},
        {"floor narrower than the agent", {{"Ledge", -5, 5, -0.3f, 0.3f}}, {}, "no walkable surface"},
        {"cell size for a far larger level",
         {{"Floor", -500, 500, -5, 5}},
         [](NavMeshBuilder& b) { b.cellSize = 0.1f; },
         "raise the cell size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& good = scene.Instantiate(*NavTest::Level("Good", {{"Floor", -5, 5, -5, 5}}));
        ASSERT_TRUE(Navigation().HasMesh());
        scene.ClearLog();
        SceneObject& bad = scene.Instantiate(*NavTest::Level("Bad", c.pieces, c.settings));
        EXPECT_FALSE(Navigation().HasMesh()) << "the previous level's mesh must not stay";
        EXPECT_FALSE(OnMesh({0, 0, 0}));
        EXPECT_NE(bad.GetComponent<NavMeshBuilder>()->LastError().find(c.reason), std::string::npos)
            << bad.GetComponent<NavMeshBuilder>()->LastError();
        EXPECT_EQ(scene.CountLogged(LogLevel::Warning, "Navigation mesh not baked"), 1);
        scene.Destroy(good);
        scene.Destroy(bad);
        scene.Step();
    }
}

// The level manager's order: the old level is destroyed (at the end of the frame) and the next one copied
// in within the same frame.
TEST_F(NavMeshBake, TheNextLevelsBakeReplacesTheMeshAndOutlivesTheOldLevel) {
    SceneObject& container = scene.CreateObject("Thrash");
    SceneObject& first = scene.Instantiate(*NavTest::Level("First", {{"Floor", -5, 5, -5, 5}}), Vector3(0.0f),
                                           QuaternionIdentity, &container.GetTransform());
    NavAgent& oldAgent = NavTest::SpawnAgent(scene, {-3, 0, 0});
    ASSERT_TRUE(oldAgent.SetDestination({3, 0, 0}));
    scene.Step();

    first.Destroy();
    scene.Instantiate(*NavTest::Level("Second", {{"Floor", 40, 60, -2, 2, 2.0f}}), Vector3(0.0f),
                      QuaternionIdentity, &container.GetTransform());
    EXPECT_FALSE(OnMesh({0, 0, 0})) << "the first level's floor is gone from the mesh at once";
    scene.Step(); // frees the first level: its builder must not take the second level's mesh along
    ASSERT_TRUE(Navigation().HasMesh());
    EXPECT_TRUE(OnMesh({50, 2, 0}));

    const Vector3 oldPosition = oldAgent.GetTransform().Position();
    scene.Run(0.5f);
    EXPECT_EQ(oldAgent.GetTransform().Position(), oldPosition) << "an agent off the new mesh stays put";
    EXPECT_FALSE(oldAgent.HasPath());
    EXPECT_FALSE(oldAgent.SetDestination({3, 0, 0}));

    NavAgent& agent = NavTest::SpawnAgent(scene, {42, 2, 0}, 5.0f);
    ASSERT_TRUE(agent.SetDestination({58, 2, 0}));
    EXPECT_NEAR(agent.RemainingDistance(), 16.0f, 0.2f);
    ASSERT_TRUE(scene.RunUntil([&] { return agent.RemainingDistance() < 0.01f; }, 10));
    EXPECT_LT(NavTest::Flat(agent.GetTransform().Position(), {58, 0, 0}), 0.05f);
    EXPECT_NEAR(agent.GetTransform().Position().y, 2.0f, 0.02f) << "it walks on the floor, not above it";

    // Unloading the current level takes its mesh along.
    container.GetTransform().GetChild(0).GetSceneObject().Destroy();
    scene.Step();
    EXPECT_FALSE(Navigation().HasMesh());
}

namespace {

// A floor with a wall to walk around and a raised step, so that paths have corners to compare.
const std::vector<Piece> ReloadPieces = {
    {"Floor", -10, 10, -10, 10},
    {"Wall", -6, 6, -1, 1, 2, 2, NavArea::Obstacle},
    {"Step", 4, 8, 4, 8, 0.3f, 0.3f},
};

std::vector<std::vector<Vector3>> Paths(const NavigationSystem& navigation) {
    const std::vector<std::pair<Vector3, Vector3>> routes = {{{0, 0, -5}, {0, 0, 5}},
                                                             {{-8, 0, -8}, {6, 0.3f, 6}},
                                                             {{8, 0, -3}, {-8, 0, 3}},
                                                             {{0, 0, -5}, {30, 0, 5}}};
    std::vector<std::vector<Vector3>> paths;
    for (const auto& [from, to] : routes) {
        Vector3 start;
        EXPECT_TRUE(navigation.SamplePosition(from, 0.5f, start));
        paths.emplace_back();
        EXPECT_TRUE(navigation.CalculatePath(start, to, paths.back()));
    }
    return paths;
}

} // namespace

// A restart copies the same level again: its mesh comes from the bake kept in the scene, and every path on
// it is the path a fresh scene's own bake gives.
TEST_F(NavMeshBake, ACopyOfTheSameLevelReusesItsBakeWithTheSamePaths) {
    const auto level = NavTest::Level("Level", ReloadPieces);
    Testing::TestScene fresh;
    fresh.Instantiate(*level);
    const auto expected = Paths(fresh.GetSystem<NavigationSystem>());
    ASSERT_GT(expected[0].size(), 2u) << "the path must turn around the wall";

    SceneObject* copy = &scene.Instantiate(*level);
    EXPECT_EQ(Navigation().BakeCount(), 1u);
    for (int reload = 0; reload < 3; ++reload) {
        SCOPED_TRACE(reload);
        copy->Destroy();
        scene.Step();
        ASSERT_FALSE(Navigation().HasMesh());
        copy = &scene.Instantiate(*level);
        ASSERT_TRUE(Navigation().HasMesh());
        EXPECT_EQ(Navigation().BakeCount(), 1u);
        EXPECT_EQ(Navigation().PolygonCount(), fresh.GetSystem<NavigationSystem>().PolygonCount());
        EXPECT_EQ(Paths(Navigation()), expected);
    }
}

// Anything that changes the gathered geometry or the settings bakes anew, and the new mesh shows the change.
// Only the last few bakes are kept.
TEST_F(NavMeshBake, ChangedGeometryOrSettingsBakeAnew) {
    struct Case {
        const char* name;
        std::shared_ptr<Template> level;
        Vector3 position;
        Vector3 walkable; // on the changed level's mesh, not on the original's
    };
    std::vector<Piece> moved = ReloadPieces;
    moved[1].z0 += 3;
    moved[1].z1 += 3;
    std::vector<Piece> unmarked = ReloadPieces;
    unmarked[1].ownSource = false;
    // As many changed levels as the scene keeps bakes of.
    const std::vector<Case> cases = {
        {"a piece moved", NavTest::Level("Level", moved), Vector3(0.0f), {0, 0, 0}},
        {"a piece unmarked", NavTest::Level("Level", unmarked), Vector3(0.0f), {0, 0, 0}},
        {"copied elsewhere", NavTest::Level("Level", ReloadPieces), {40, 0, 0}, {40, 0, 4}},
        {"a smaller agent",
         NavTest::Level("Level", ReloadPieces, [](NavMeshBuilder& b) { b.agentRadius = 0.2f; }),
         Vector3(0.0f),
         {0, 0, -1.3f}},
    };
    const auto original = NavTest::Level("Level", ReloadPieces);
    SceneObject* copy = &scene.Instantiate(*original);
    ASSERT_FALSE(OnMesh({0, 0, 0}, 0.2f));
    ASSERT_FALSE(OnMesh({0, 0, -1.3f}, 0.2f));
    unsigned bakes = Navigation().BakeCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        copy->Destroy();
        scene.Step();
        copy = &scene.Instantiate(*c.level, c.position, QuaternionIdentity);
        EXPECT_EQ(Navigation().BakeCount(), ++bakes);
        EXPECT_TRUE(OnMesh(c.walkable, 0.2f));
    }
    // The first changed level is the oldest of the last few bakes kept, the original one past them.
    copy->Destroy();
    scene.Step();
    copy = &scene.Instantiate(*cases[0].level, cases[0].position, QuaternionIdentity);
    EXPECT_EQ(Navigation().BakeCount(), bakes) << cases[0].name;
    copy->Destroy();
    scene.Step();
    scene.Instantiate(*original);
    EXPECT_EQ(Navigation().BakeCount(), bakes + 1);
    EXPECT_FALSE(OnMesh({0, 0, 0}, 0.2f));
}

// The underside of a slab is a ceiling for the floor below it: a floor with less head room than the agent
// height under a slab is not walked on, one with enough is, and the slab's own top stays walkable.
TEST_F(NavMeshBake, ASlabOverTheFloorLeavesTheFloorBeneathOnlyWithHeadRoom) {
    struct Case {
        const char* name;
        float underside;
        bool floorBeneathWalkable;
    } cases[] = {{"low roof", 1.3f, false}, {"high roof", 2.6f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::TestScene fresh;
        // Thick: its top alone would leave enough head room under it.
        const float height = 1.5f;
        fresh.Instantiate(*NavTest::Level(
            "Level", {{"Floor", -10, 10, -10, 10}, {"Roof", 2, 8, -3, 3, c.underside + height, height}}));
        auto& navigation = fresh.GetSystem<NavigationSystem>();
        ASSERT_TRUE(navigation.HasMesh());
        auto walkable = [&](const Vector3& p) {
            Vector3 found;
            return navigation.SamplePosition(p, 0.3f, found) && std::abs(found.y - p.y) < 0.15f &&
                   NavTest::Flat(found, p) < 0.01f;
        };
        EXPECT_TRUE(walkable({-5, 0, 0})) << "the open floor";
        EXPECT_EQ(walkable({5, 0, 0}), c.floorBeneathWalkable) << "the floor under the slab";
        EXPECT_TRUE(walkable({5, c.underside + height, 0})) << "the slab's top";
    }
}
