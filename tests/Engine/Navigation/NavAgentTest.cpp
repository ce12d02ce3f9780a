// Agents on a baked mesh: walking around obstacles, the remaining distance along the path, stopping and
// disabling, destinations off the mesh, and agents moved by someone else.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Engine/Core/Transform.h"
#include "Harness/TestScene.h"
#include "NavTestLevels.h"

using namespace Engine;
using NavTest::Flat;

namespace {

constexpr float Frame = 1.0f / 60.0f;

class NavAgentTest : public ::testing::Test {
protected:
    Testing::TestScene scene;
    NavigationSystem& Navigation() { return scene.GetSystem<NavigationSystem>(); }
    void Bake(const std::vector<NavTest::Piece>& pieces) {
        scene.Instantiate(*NavTest::Level("Level", pieces));
        ASSERT_TRUE(Navigation().HasMesh()) << scene.Dump(LogLevel::Warning);
    }
    static bool Arrived(const NavAgent& agent) {
        return agent.RemainingDistance() <= agent.stoppingDistance + 1e-4f &&
               Math::Length(agent.Velocity()) == 0;
    }
    static Vector3 Position(const NavAgent& agent) { return agent.GetTransform().Position(); }
};

float PathLength(const Vector3& from, const std::vector<Vector3>& corners) {
    float length = 0;
    Vector3 last = from;
    for (const Vector3& c : corners) {
        length += Math::Distance(last, c);
        last = c;
    }
    return length;
}

} // namespace

TEST_F(NavAgentTest, WalksAroundAnObstacleAndStopsWithinItsStoppingDistance) {
    // A wall 8 wide across the middle of the floor, between the agent and its destination.
    Bake({{"Floor", -10, 10, -10, 10}, {"Wall", -4, 4, -0.5f, 0.5f, 2, 2, NavArea::Obstacle}});
    NavAgent& agent = NavTest::SpawnAgent(scene, {0, 0, -5}, 3.5f, 0.5f);
    const Vector3 destination{0, 0, 5};
    ASSERT_TRUE(agent.SetDestination(destination));

    float travelled = 0, fastest = 0, nearestToWall = 1e9f;
    Vector3 last = Position(agent);
    Vector3 lastHeading{0.0f};
    int frames = 0;
    for (; frames < 20 * 60 && !Arrived(agent); ++frames) {
        scene.Step(Frame);
        const Vector3 p = Position(agent);
        travelled += Flat(p, last);
        last = p;
        fastest = std::max(fastest, Math::Length(agent.Velocity()));
        if (frames == 0) {
            EXPECT_LE(Math::Length(agent.Velocity()), agent.acceleration * Frame + 1e-3f) << "it speeds up";
        }
        if (Math::Length(agent.Velocity()) > 0) lastHeading = Math::Normalized(agent.Velocity());
        // Distance from the wall's footprint.
        const float dx = std::max(std::abs(p.x) - 4.0f, 0.0f);
        const float dz = std::max(std::abs(p.z) - 0.5f, 0.0f);
        nearestToWall = std::min(nearestToWall, std::hypot(dx, dz));
    }
    ASSERT_TRUE(Arrived(agent)) << "still " << agent.RemainingDistance() << " to go after " << frames
                                << " frames";
    EXPECT_LT(agent.RemainingDistance(), agent.stoppingDistance);
    EXPECT_LE(Flat(Position(agent), destination), agent.stoppingDistance + 0.05f);
    EXPECT_GT(nearestToWall, 0.4f) << "it kept about its radius from the wall";
    EXPECT_GT(travelled, 12.0f) << "the straight line is 10 and crosses the wall";
    EXPECT_LE(fastest, agent.speed + 1e-3f);
    EXPECT_GT(fastest, agent.speed - 1e-3f);
    EXPECT_GT(Math::Dot(agent.GetTransform().Forward(), lastHeading), std::cos(15.0f / 180 * 3.14159265f))
        << "it turned toward its direction of travel";

    // Arrived: it stays where it is, with the path it finished.
    const Vector3 rest = Position(agent);
    scene.Run(1.0f);
    EXPECT_EQ(Position(agent), rest);
    EXPECT_TRUE(agent.HasPath());
}

// The floor is an L: one arm along +X, one along +Z, so the path from one arm to the other bends at the
// inner corner (8, 4) instead of cutting across the empty quarter.
TEST_F(NavAgentTest, RemainingDistanceIsThePathLengthFromTheFrameTheDestinationIsSet) {
    Bake({{"ArmX", 0, 12, 0, 4}, {"ArmZ", 8, 12, 4, 12}});
    const Vector3 start{2, 0, 2}, goal{10, 0, 10}, corner{8, 0, 4};
    NavAgent& agent = NavTest::SpawnAgent(scene, start);
    ASSERT_TRUE(agent.SetDestination(goal));
    EXPECT_FALSE(agent.PathPending());
    EXPECT_TRUE(agent.HasPath());

    // Longer than bending exactly at the corner, and no longer than bending at a point kept off it
    // diagonally by the radius rounded up to whole cells (0.6).
    const float remaining = agent.RemainingDistance();
    const Vector3 keptOff{8.6f, 0, 3.4f};
    EXPECT_GT(remaining, Flat(start, corner) + Flat(corner, goal) + 0.1f);
    EXPECT_LT(remaining, Flat(start, keptOff) + Flat(keptOff, goal) + 0.1f);
    std::vector<Vector3> corners;
    ASSERT_TRUE(Navigation().CalculatePath(start, goal, corners));
    ASSERT_GE(corners.size(), 3u);
    EXPECT_NEAR(remaining, PathLength(corners[0], corners), 1e-3f);
    EXPECT_LT(Math::Distance(corners[0], start), 0.01f) << "the path starts at the agent, on the floor";
    bool bendsAtTheCorner = false;
    for (const Vector3& c : corners)
        bendsAtTheCorner = bendsAtTheCorner || Flat(c, corner) < 1.0f;
    EXPECT_TRUE(bendsAtTheCorner);

    // On the way it keeps counting down by the distance walked.
    float travelled = 0;
    Vector3 last = Position(agent);
    for (int i = 0; i < 90; ++i) {
        scene.Step(Frame);
        travelled += Math::Distance(last, Position(agent));
        last = Position(agent);
        EXPECT_NEAR(agent.RemainingDistance() + travelled, remaining, 0.1f) << "frame " << i;
    }
    EXPECT_GT(travelled, 3.0f);
    ASSERT_TRUE(scene.RunUntil([&] { return Arrived(agent); }, 10));
    EXPECT_LT(Flat(Position(agent), goal), 0.05f);
}

TEST_F(NavAgentTest, DisabledOrStoppedAgentsAreNotMovedAndKeepTheirPosition) {
    struct Case {
        const char* name;
        std::function<void(NavAgent&)> stop;
        std::function<void(NavAgent&)> resume;
        bool keepsPath;
    };
    const std::vector<Case> cases = {
        {"component disabled", [](NavAgent& a) { a.SetEnabled(false); },
         [](NavAgent& a) { a.SetEnabled(true); }, false},
        {"object switched off", [](NavAgent& a) { a.GetSceneObject().SetActive(false); },
         [](NavAgent& a) { a.GetSceneObject().SetActive(true); }, false},
        {"stopped", [](NavAgent& a) { a.SetIsStopped(true); }, [](NavAgent& a) { a.SetIsStopped(false); },
         true},
    };
    Bake({{"Floor", -10, 10, -5, 5}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavAgent& agent = NavTest::SpawnAgent(scene, {-8, 0, 0});
        ASSERT_TRUE(agent.SetDestination({8, 0, 0}));
        scene.Run(0.5f);
        ASSERT_GT(Position(agent).x, -7.5f) << "it was on its way";

        c.stop(agent);
        const Vector3 held = Position(agent);
        EXPECT_EQ(Math::Length(agent.Velocity()), 0) << "it stops at once";
        EXPECT_EQ(agent.HasPath(), c.keepsPath);
        EXPECT_EQ(agent.SetDestination({8, 0, 3}), c.keepsPath) << "a disabled agent takes no destination";
        if (!c.keepsPath) {
            EXPECT_TRUE(std::isinf(agent.RemainingDistance()));
        }
        scene.Run(2.0f);
        EXPECT_EQ(Position(agent), held);
        EXPECT_EQ(Math::Length(agent.Velocity()), 0);

        c.resume(agent);
        if (!c.keepsPath) {
            ASSERT_TRUE(agent.SetDestination({8, 0, 3}));
        }
        ASSERT_TRUE(scene.RunUntil([&] { return Arrived(agent); }, 10));
        EXPECT_LT(Flat(Position(agent), {8, 0, 3}), 0.05f);
        scene.Destroy(agent.GetSceneObject());
    }
}

// Floor A around the origin, and an island B that no path reaches.
TEST_F(NavAgentTest, DestinationOffTheMeshGoesToTheNearestReachablePoint) {
    Bake({{"A", -5, 5, -5, 5}, {"Island", 10, 14, -2, 2}});
    // The agent's radius from the edge, rounded up to whole cells.
    const float edge = 5 - 0.6f;
    struct Case {
        const char* name;
        Vector3 request;
        Vector3 reached;
    };
    const std::vector<Case> cases = {
        {"beyond the edge", {0, 0, 20}, {0, 0, edge}},
        {"high above the floor", {1, 6, 1}, {1, 0, 1}},
        {"on the island", {12, 0, 0}, {edge, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavAgent& agent = NavTest::SpawnAgent(scene, {-3, 0, 0}, 5.0f);
        ASSERT_TRUE(agent.SetDestination(c.request));
        EXPECT_LT(Flat(agent.Destination(), c.reached), 0.3f);
        EXPECT_NEAR(agent.RemainingDistance(), Flat({-3, 0, 0}, c.reached), 0.3f);
        ASSERT_TRUE(scene.RunUntil([&] { return Arrived(agent); }, 10));
        EXPECT_LT(Flat(Position(agent), c.reached), 0.3f);
        scene.Destroy(agent.GetSceneObject());
        scene.Step();
    }

    // Nothing anywhere near: refused, and a wait for arrival does not pass.
    NavAgent& agent = NavTest::SpawnAgent(scene, {-3, 0, 0});
    EXPECT_FALSE(agent.SetDestination({1000, 0, 0}));
    EXPECT_FALSE(agent.HasPath());
    EXPECT_TRUE(std::isinf(agent.RemainingDistance()));
}

TEST_F(NavAgentTest, WithoutAMeshNothingIsPlannedOrMoved) {
    NavAgent& agent = NavTest::SpawnAgent(scene, {1, 0, 1});
    EXPECT_FALSE(agent.SetDestination({5, 0, 5}));
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_FALSE(agent.Warp({0, 0, 0}));
    EXPECT_GT(agent.RemainingDistance(), agent.stoppingDistance + 0.1f);
    scene.Run(1.0f);
    EXPECT_EQ(Position(agent), Vector3(1, 0, 1));
}

// An agent put elsewhere, by Warp or by someone setting its position, goes on to its destination from there.
TEST_F(NavAgentTest, AnAgentMovedElsewhereGoesOnFromThere) {
    struct Case {
        const char* name;
        std::function<void(NavAgent&)> move;
        Vector3 placed; // where it stands afterwards
    };
    const std::vector<Case> cases = {
        {"warp",
         [](NavAgent& a) {
             EXPECT_TRUE(a.Warp({0, 0, 8}));
         },
         {0, 0, 8}},
        {"warp off the mesh",
         [](NavAgent& a) {
             EXPECT_TRUE(a.Warp({0, 0, 30}));
         },
         {0, 0, 9.5f}},
        {"position set",
         [](NavAgent& a) {
             a.GetTransform().SetPosition({0, 0, 8});
         },
         {0, 0, 8}},
    };
    Bake({{"Floor", -10, 10, -10, 10}});
    const Vector3 destination{8, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavAgent& agent = NavTest::SpawnAgent(scene, {-8, 0, 0});
        ASSERT_TRUE(agent.SetDestination(destination));
        scene.Run(0.5f);
        c.move(agent);
        EXPECT_LT(Flat(Position(agent), c.placed), 0.3f);
        scene.Step(Frame);
        EXPECT_LT(Flat(Position(agent), c.placed), agent.speed * Frame + 0.3f) << "no jump back";
        EXPECT_NEAR(agent.RemainingDistance(), Flat(Position(agent), destination), 0.1f);
        ASSERT_TRUE(scene.RunUntil([&] { return Arrived(agent); }, 10));
        EXPECT_LT(Flat(Position(agent), destination), 0.05f);
        scene.Destroy(agent.GetSceneObject());
        scene.Step();
    }
}

// A chaser sets a new destination every frame; that must not restart it from standstill each time.
TEST_F(NavAgentTest, ADestinationSetEveryFrameKeepsTheAgentAtSpeed) {
    Bake({{"Floor", -20, 20, -3, 3}});
    NavAgent& agent = NavTest::SpawnAgent(scene, {-18, 0, 0}, 3.0f);
    Vector3 target{-12, 0, 0};
    for (int i = 0; i < 120; ++i) {
        target.x += 2.0f * Frame;
        ASSERT_TRUE(agent.SetDestination(target));
        scene.Step(Frame);
    }
    EXPECT_NEAR(Math::Length(agent.Velocity()), agent.speed, 0.05f);
    EXPECT_GT(Position(agent).x, -18 + 4.0f);
}
