// The relay that lets content act on an enemy's death: its calls run once per death raised, only while it
// is enabled, and not at all on an object without an enemy.
#include <gtest/gtest.h>

#include <vector>

#include "Brackwater/ILevelParts.h"
#include "Brackwater/Utility/EnemyDeathRelay.h"
#include "Engine/Core/SceneObject.h"
#include "Harness/TestScene.h"

using Brackwater::Utility::EnemyDeathRelay;

namespace {

class FakeEnemy : public Engine::Component, public Brackwater::ILevelEnemy {
public:
    Engine::Event<>& OnDied() override { return died; }
    Engine::Event<> died;
};

class EnemyDeathRelayTest : public ::testing::Test {
protected:
    // A relay whose one call counts in `calls`.
    EnemyDeathRelay& MakeRelay(Engine::SceneObject& object) {
        EnemyDeathRelay& relay = object.AddComponent<EnemyDeathRelay>();
        relay.onDied.Add(Engine::AuthoredCall(Engine::Ref<Engine::Object>(&object), "Count",
                                              [this](Engine::Object&) { ++calls; }));
        return relay;
    }

    Testing::TestScene scene;
    int calls = 0;
};

} // namespace

TEST_F(EnemyDeathRelayTest, RunsItsCallsOnEachDeathWhileEnabled) {
    Engine::SceneObject& object = scene.CreateObject("Enemy");
    FakeEnemy& enemy = object.AddComponent<FakeEnemy>();
    EnemyDeathRelay& relay = MakeRelay(object);

    enemy.died.Raise();
    EXPECT_EQ(calls, 1);
    relay.SetEnabled(false);
    enemy.died.Raise();
    EXPECT_EQ(calls, 1) << "a disabled relay is not subscribed";
    relay.SetEnabled(true);
    enemy.died.Raise();
    EXPECT_EQ(calls, 2) << "subscribed once again, not twice";
}

TEST_F(EnemyDeathRelayTest, AnObjectWithoutAnEnemyRelaysNothing) {
    Engine::SceneObject& object = scene.CreateObject("Prop");
    MakeRelay(object);
    FakeEnemy& elsewhere = scene.CreateObject("Other").AddComponent<FakeEnemy>();
    scene.Step();
    elsewhere.died.Raise();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(scene.LogLines().empty()) << scene.Dump(Engine::LogLevel::Error);
}
