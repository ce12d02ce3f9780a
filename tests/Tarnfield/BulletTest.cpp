#include <gtest/gtest.h>

#include "Engine/Core/Time.h"
#include "Engine/Physics/Rigidbody.h"
#include "WeaponFixture.h"

using Brackwater::Manager::ObjectPooler;
using Engine::Vector3;
using Tarnfield::Bullet;

namespace {

class BulletTest : public ::testing::Test, public Testing::WeaponFixture {
protected:
    Bullet& Spawn(Vector3 at) { return *ObjectPooler::Instance()->SpawnFromPool("bullet", at).As<Bullet>(); }
    Testing::Dummy& Target(const char* name, Vector3 at, float radius = 0.5f) {
        Engine::SceneObject& o = scene.CreateObject(name);
        o.GetTransform().SetPosition(at);
        o.AddComponent<Engine::SphereCollider>().radius = radius;
        auto& d = o.AddComponent<Testing::Dummy>();
        d.initialHealth = 100;
        return d;
    }
    static bool InPool(const Bullet& b) {
        return !b.GetSceneObject().ActiveSelf() &&
               b.GetTransform().Parent() == &ObjectPooler::Instance()->GetTransform();
    }
};

class BulletLifeTest : public BulletTest, public ::testing::WithParamInterface<float> {};

} // namespace

// 0.7 s of game time, so 3.5 s of real time while the wheel slows the game to 0.2. A zero direction (a target
// at the muzzle) gives no push and keeps the spawn rotation.
TEST_P(BulletLifeTest, ABulletThatHitsNothingIsBackInThePoolAfterItsLife) {
    const float scale = GetParam();
    Build();
    Engine::Time::SetTimeScale(scale);
    for (Vector3 direction : {Vector3(0, 0, 1), Vector3(0)}) {
        Bullet& b = Spawn(Vector3(0, 1, 0));
        b.Fire(direction);
        const double fired = Engine::Time::UnscaledTime();
        const float real = Bullet::LifeSeconds / scale;
        scene.Run(real - 0.05f);
        EXPECT_TRUE(b.GetSceneObject().ActiveSelf())
            << "still flying " << Engine::Time::UnscaledTime() - fired;
        if (direction == Vector3(0)) {
            EXPECT_NEAR(glm::length(b.GetComponent<Engine::Rigidbody>()->Velocity()), 0, 1e-5f);
            EXPECT_TRUE(Engine::Math::Approximately(b.GetTransform().Forward(), Vector3(0, 0, 1), 1e-5f));
        } else {
            EXPECT_GT(b.GetTransform().Position().z, 1.0f);
        }
        scene.Run(0.1f);
        EXPECT_TRUE(InPool(b));
        EXPECT_NEAR(glm::length(b.GetComponent<Engine::Rigidbody>()->Velocity()), 0, 1e-5f) << "at rest";
    }
}

INSTANTIATE_TEST_SUITE_P(TimeScales, BulletLifeTest, ::testing::Values(1.0f, 0.2f));

// The push is a force over one physics step: with mass 1 and a 0.02 s step, 1000 gives 20 units per second.
TEST_F(BulletTest, ThePushIsOneForceOfAThousandAlongTheDirection) {
    Build();
    Bullet& b = Spawn(Vector3(0));
    const Vector3 direction = glm::normalize(Vector3(1, 0, 1));
    b.Fire(direction);
    scene.Step(0.03f);
    const Vector3 v = b.GetComponent<Engine::Rigidbody>()->Velocity();
    EXPECT_TRUE(Engine::Math::Approximately(v, direction * 20.0f, 1e-3f)) << v.x << " " << v.z;
    EXPECT_TRUE(Engine::Math::Approximately(b.GetTransform().Forward(), direction, 1e-4f));
}

namespace {
class BulletHitTest : public BulletTest, public ::testing::WithParamInterface<int32_t> {};
} // namespace

// A hit damages and ends the flight, also at damage 0; what cannot be damaged is flown through.
TEST_P(BulletHitTest, AHitOnADamageableObjectEndsTheFlightAndOthersAreFlownThrough) {
    const int32_t damage = GetParam();
    Build(2, damage);
    Engine::SceneObject& wall = scene.CreateObject("Wall");
    wall.GetTransform().SetPosition(Vector3(0, 0, 1.5f));
    wall.AddComponent<Engine::SphereCollider>().radius = 0.5f;
    Testing::Dummy& dummy = Target("Target", Vector3(0, 0, 4));
    Bullet& b = Spawn(Vector3(0));
    b.Fire(Vector3(0, 0, 1));
    EXPECT_TRUE(scene.RunUntil([&] { return !b.GetSceneObject().ActiveSelf(); }, 0.6f));
    EXPECT_EQ(dummy.hits, std::vector<int32_t>{damage});
    EXPECT_LT(Engine::Time::Now(), 0.6) << "ended by the hit, not by its life";
    EXPECT_TRUE(InPool(b));
}

INSTANTIATE_TEST_SUITE_P(Damage, BulletHitTest, ::testing::Values(2, 0));

TEST_F(BulletTest, TwoTargetsTouchedInOneStepOnlyTheFirstIsDamaged) {
    Build();
    Testing::Dummy& a = Target("A", Vector3(0, 0, 0.2f));
    Testing::Dummy& b = Target("B", Vector3(0, 0, -0.2f));
    scene.Step();
    Bullet& bullet = Spawn(Vector3(0));
    bullet.Fire(Vector3(0));
    scene.Step(0.03f);
    EXPECT_EQ(a.hits.size() + b.hits.size(), 1u);
    EXPECT_TRUE(InPool(bullet));
}

// A shotgun's pellets reach one target together: each pellet that touches it in that step does its damage.
TEST_F(BulletTest, PelletsReachingOneTargetInOneStepEachDamageIt) {
    Build(3);
    Testing::Dummy& target = Target("Target", Vector3(0, 0, 0));
    scene.Step();
    Bullet& first = Spawn(Vector3(0, 0, 0.1f));
    Bullet& second = Spawn(Vector3(0));
    Bullet& third = Spawn(Vector3(0.1f, 0, 0));
    for (Bullet* b : {&first, &second, &third})
        b->Fire(Vector3(0));
    scene.Step(0.03f);
    EXPECT_EQ(target.hits.size(), 3u);
    EXPECT_TRUE(InPool(first) && InPool(second) && InPool(third));
}

// All copies in use: the pool hands out the oldest one again, whose new push adds to its speed, and whose
// first life still ends it 0.7 s after its first firing.
TEST_F(BulletTest, ABulletTakenAgainInFlightKeepsItsSpeedAndItsFirstLife) {
    Build(1);
    Bullet& b = Spawn(Vector3(0));
    b.Fire(Vector3(0, 0, 1));
    scene.Run(0.3f);
    EXPECT_EQ(&Spawn(Vector3(0, 5, 0)), &b);
    b.Fire(Vector3(0, 0, 1));
    scene.Step(0.03f);
    EXPECT_NEAR(b.GetComponent<Engine::Rigidbody>()->Velocity().z, 40.0f, 1e-2f);
    scene.Run(0.45f);
    EXPECT_TRUE(InPool(b));
}
