#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Brackwater/Utility/TrajectoryDrawer.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/Material.h"
#include "Harness/TestScene.h"

using Brackwater::Utility::TrajectoryDrawer;
using Engine::Vector3;

namespace {

class TrajectoryDrawerTest : public ::testing::Test {
protected:
    TrajectoryDrawerTest() {
        Engine::SceneObject& o = scene.CreateObject("Preview");
        line = &o.AddComponent<Engine::LineRenderer>();
        shared = std::make_shared<Engine::Material>("Dashes");
        shared->mainTextureScale = Engine::Vector2(7.0f, 3.0f);
        line->SetSharedMaterial(shared);
        drawer = &o.AddComponent<TrajectoryDrawer>();
        drawer->lineRenderer = Engine::Ref<Engine::LineRenderer>(line);
        Engine::Time::SetFixedDeltaTime(0.02f);
    }

    Testing::TestScene scene;
    Engine::LineRenderer* line = nullptr;
    std::shared_ptr<Engine::Material> shared;
    TrajectoryDrawer* drawer = nullptr;
};

// Each point i is start + v t + g.y t^2 / 2 at t = i * step, with v = force / mass * 0.02.
TEST_F(TrajectoryDrawerTest, PointsFollowTheThrowInEvenTimeSteps) {
    struct Case {
        const char* name;
        Vector3 force;
        float mass;
        int count;
        float step; // seconds between points
    };
    const float flight = 2.0f * 10.0f / 9.81f; // of the upward throw below, back to launch height
    const Case cases[] = {
        {"a flat push", {100, 0, 50}, 2, 6, 0.1f},
        {"a feeble upward push", {0, 10, 0}, 1, 10, 0.1f}, // flight / n is about 0.0041 s
        {"a downward push", {20, -100, 0}, 1, 4, 0.1f},
        {"an upward throw", {0, 500, 250}, 1, 10, flight / 10.0f},
        {"a heavy upward throw", {0, 1000, -500}, 2, 7, flight / 7.0f},
    };
    const Vector3 start(1.0f, 2.0f, 3.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drawer->lineSegmentCount = c.count;
        drawer->UpdateTrajectory(c.force, c.mass, start);
        const Vector3 v = c.force / c.mass * 0.02f;
        ASSERT_EQ(line->PositionCount(), c.count);
        ASSERT_EQ(drawer->LinePoints().size(), static_cast<size_t>(c.count));
        for (int i = 0; i < c.count; ++i) {
            const float t = c.step * static_cast<float>(i);
            const Vector3 expected = start + v * t + Vector3(0.0f, -0.5f * 9.81f * t * t, 0.0f);
            const Vector3 got = line->GetPosition(i);
            EXPECT_NEAR(got.x, expected.x, 1e-4f) << "point " << i;
            EXPECT_NEAR(got.y, expected.y, 1e-4f) << "point " << i;
            EXPECT_NEAR(got.z, expected.z, 1e-4f) << "point " << i;
            EXPECT_EQ(got, drawer->LinePoints()[static_cast<size_t>(i)]);
        }
    }
    // The upward throw's last point is one step short of landing: still above the launch height.
    drawer->lineSegmentCount = 10;
    drawer->UpdateTrajectory(Vector3(0, 500, 250), 1, start);
    EXPECT_GT(line->GetPosition(9).y, start.y + 0.5f);
}

TEST_F(TrajectoryDrawerTest, TheTextureRepeatsOncePerFiveUnitsOfPath) {
    drawer->lineSegmentCount = 6;
    drawer->UpdateTrajectory(Vector3(100, 0, 0), 1, Vector3(0.0f));
    float length = 0.0f;
    for (int i = 1; i < line->PositionCount(); ++i)
        length += Engine::Math::Distance(line->GetPosition(i - 1), line->GetPosition(i));
    ASSERT_TRUE(line->HasOwnMaterial());
    EXPECT_NEAR(line->SharedMaterial()->mainTextureScale.x, length / 5.0f, 1e-5f);
    EXPECT_EQ(line->SharedMaterial()->mainTextureScale.y, 3.0f);
    EXPECT_EQ(shared->mainTextureScale, Engine::Vector2(7.0f, 3.0f)) << "the shared asset stays as it is";

    drawer->lineSegmentCount = 0;
    drawer->UpdateTrajectory(Vector3(100, 0, 0), 1, Vector3(0.0f));
    EXPECT_EQ(line->PositionCount(), 0);
    EXPECT_EQ(line->SharedMaterial()->mainTextureScale.x, 0.0f);
}

// Only the vertical pull bends the path.
TEST_F(TrajectoryDrawerTest, SidewaysGravityIsIgnored) {
    drawer->lineSegmentCount = 5;
    drawer->UpdateTrajectory(Vector3(0, 500, 0), 1, Vector3(0.0f));
    const std::vector<Vector3> plain = line->Positions();
    Engine::Physics::SetGravity(Vector3(4.0f, -9.81f, -2.0f));
    drawer->UpdateTrajectory(Vector3(0, 500, 0), 1, Vector3(0.0f));
    EXPECT_EQ(line->Positions(), plain);
}

TEST_F(TrajectoryDrawerTest, TheLineHidesAndNoMassDrawsNothing) {
    drawer->lineSegmentCount = 8;
    drawer->UpdateTrajectory(Vector3(100, 200, 0), 1, Vector3(0.0f));
    const Vector3* storage = drawer->LinePoints().data();
    drawer->UpdateTrajectory(Vector3(50, 100, 0), 1, Vector3(0.0f));
    EXPECT_EQ(drawer->LinePoints().data(), storage) << "the point list is reused";

    drawer->HideLine();
    EXPECT_EQ(line->PositionCount(), 0);

    for (float mass : {0.0f, -1.0f}) {
        SCOPED_TRACE("mass " + std::to_string(mass));
        drawer->UpdateTrajectory(Vector3(100, 200, 0), 1, Vector3(0.0f));
        drawer->UpdateTrajectory(Vector3(100, 200, 0), mass, Vector3(0.0f));
        EXPECT_EQ(line->PositionCount(), 0);
        EXPECT_TRUE(drawer->LinePoints().empty());
    }

    drawer->lineRenderer = nullptr;
    drawer->UpdateTrajectory(Vector3(100, 200, 0), 1, Vector3(0.0f));
    drawer->HideLine();
    EXPECT_EQ(drawer->LinePoints().size(), 8u) << "without a line the points are still worked out";
    EXPECT_EQ(scene.Dump(Engine::LogLevel::Error), "");
}

} // namespace
