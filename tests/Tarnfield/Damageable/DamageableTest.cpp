#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <vector>

#include "Brackwater/Manager/CameraManager.h"
#include "Brackwater/Manager/GameCam.h"
#include "Brackwater/Manager/ObjectPooler.h"
#include "Brackwater/Manager/VirtualCameraConfigs.h"
#include "Brackwater/PoolObject.h"
#include "Brackwater/RegisterTypes.h"
#include "CoinPool.h"
#include "Engine/Cameras/CameraFollow.h"
#include "Engine/Cameras/CameraNoise.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Template.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Registry/EngineTypes.h"
#include "Engine/Render/ParticleSystem.h"
#include "Harness/TempFolder.h"
#include "Harness/TestScene.h"
#include "Tarnfield/Damageable/Explosive.h"
#include "Tarnfield/Damageable/SecretBox.h"
#include "Tarnfield/RegisterTypes.h"

using Engine::HapticKind;
using Engine::Ref;
using Engine::SceneObject;
using Engine::Vector3;
using Tarnfield::IDamageable;
using Tarnfield::Damageable::DamageableBase;
using Tarnfield::Damageable::Explosive;
using Tarnfield::Damageable::SecretBox;

namespace {

constexpr int TargetLayer = 4; // "Target"
constexpr int EnemyLayer = 3;  // "Enemy"

// A plain damageable object, as an enemy would be: counts its deaths and its health writes, and can run
// a check at each hit.
class Dummy : public DamageableBase {
public:
    using DamageableBase::initialHealth;
    int deaths = 0;
    std::vector<int32_t> writes;
    std::function<void()> onHit;

    void TakeDamage(int32_t damage) override {
        if (onHit) onHit();
        DamageableBase::TakeDamage(damage);
    }
    void Die() override {
        ++deaths;
        DamageableBase::Die();
    }

protected:
    void SetHealth(int32_t health) override {
        writes.push_back(health);
        DamageableBase::SetHealth(health);
    }
};

class Coin : public Brackwater::PoolObject {};

class DamageableTest : public ::testing::Test {
protected:
    SceneObject& Body(const char* name, Vector3 position, int layer = TargetLayer) {
        SceneObject& o = scene.CreateObject(name);
        o.SetLayer(layer);
        o.GetTransform().SetPosition(position);
        o.AddComponent<Engine::SphereCollider>().radius = 0.5f;
        return o;
    }

    Dummy& MakeDummy(Vector3 position, int32_t health, int layer = TargetLayer) {
        SceneObject& o = Body("Dummy", position, layer);
        Dummy& d = o.AddComponent<Dummy>();
        d.initialHealth = health;
        return d;
    }

    // A barrel with its visible body and both effects on children, searching the target and enemy layers.
    Explosive& MakeBarrel(Vector3 position, float radius, bool withParts = true) {
        SceneObject& o = Body("Barrel", position);
        Explosive& e = o.AddComponent<Explosive>();
        e.explosionRadius = radius;
        e.targetLayer = Engine::LayerMask((1u << TargetLayer) | (1u << EnemyLayer));
        if (withParts) {
            e.barrel = Ref<SceneObject>(scene.CreateObject("Body", &o.GetTransform()));
            auto effect = [&](const char* name, bool playing) {
                auto& fx = scene.CreateObject(name, &o.GetTransform()).AddComponent<Engine::ParticleSystem>();
                if (playing)
                    fx.Play();
                else
                    fx.Stop(true);
                return Ref<Engine::ParticleSystem>(fx);
            };
            e.burnFx = effect("Burn", true);
            e.explosionFx = effect("Explosion", false);
        }
        return e;
    }

    int Explosions() const {
        return static_cast<int>(
            std::count(scene.Haptics().begin(), scene.Haptics().end(), HapticKind::HeavyImpact));
    }

    static bool Found(const DamageableBase& d) {
        for (Engine::Collider* c : Engine::Physics::OverlapSphere(d.GetTransform().Position(), 0.1f))
            if (&c->GetSceneObject() == &d.GetSceneObject()) return true;
        return false;
    }

    Testing::TestScene scene;
};

} // namespace

TEST_F(DamageableTest, HealthIsGivenOnTheFirstFrameThroughTheVirtualWrite) {
    Dummy& d = MakeDummy(Vector3(0), 4);
    EXPECT_EQ(d.Health(), 0);
    scene.Step();
    EXPECT_EQ(d.Health(), 4);
    EXPECT_EQ(d.writes, std::vector<int32_t>{4});
    EXPECT_EQ(d.deaths, 0);
}

// Hits are applied one after another on a fresh object; a dead object is no longer found by the physics
// queries every weapon uses, but a direct call still lowers its health and runs its death again.
TEST_F(DamageableTest, DamageAndDeathRules) {
    constexpr int32_t Most = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* name;
        int32_t health;
        std::vector<int32_t> hits;
        int32_t left;
        int deaths;
    };
    const Case cases[] = {
        {"a hit below the health", 3, {1}, 2, 0},
        {"a hit equal to the health kills", 3, {3}, 0, 1},
        {"two hits adding up to the health", 3, {1, 2}, 0, 1},
        {"an overkill goes below zero", 3, {5}, -2, 1},
        {"a hit on a dead object dies again", 1, {1, 2}, -2, 2},
        {"no damage leaves it alive", 1, {0}, 1, 0},
        {"repeated huge hits stop at the lowest count",
         1,
         {Most, Most},
         std::numeric_limits<int32_t>::min(),
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dummy& d = MakeDummy(Vector3(0), c.health);
        scene.Step();
        ASSERT_TRUE(Found(d));
        for (int32_t hit : c.hits)
            d.TakeDamage(hit);
        EXPECT_EQ(d.Health(), c.left);
        EXPECT_EQ(d.deaths, c.deaths);
        EXPECT_EQ(Found(d), c.deaths == 0) << "a dead object's collider is off";
        d.GetSceneObject().Destroy();
        scene.Step();
    }
}

TEST_F(DamageableTest, IsFoundThroughItsColliderByInterface) {
    Dummy& d = MakeDummy(Vector3(0), 2);
    scene.Step();
    auto found = Engine::Physics::OverlapSphere(Vector3(0), 0.1f, Engine::LayerMask(1u << TargetLayer));
    ASSERT_EQ(found.size(), 1u);
    Ref<IDamageable> victim = found[0]->GetComponent<IDamageable>();
    ASSERT_TRUE(victim);
    victim->TakeDamage(1);
    EXPECT_EQ(d.Health(), 1);
}

// The first barrel sets off the second inside its own blast, before finishing its own steps; the second
// blast reaches a dummy beyond the first one's radius and leaves the first barrel (collider off) alone.
TEST_F(DamageableTest, ABarrelInTheBlastExplodesDepthFirstAndOnce) {
    Explosive& first = MakeBarrel(Vector3(0), 2.0f);
    Explosive& second = MakeBarrel(Vector3(1.5f, 0, 0), 2.0f);
    Dummy& far = MakeDummy(Vector3(3.2f, 0, 0), 5);
    scene.Step();
    ASSERT_TRUE(first.burnFx->IsEmitting());

    bool firstStillBurningAtTheHit = false;
    size_t hapticsAtTheHit = 99;
    far.onHit = [&] {
        firstStillBurningAtTheHit = first.burnFx->IsEmitting();
        hapticsAtTheHit = scene.Haptics().size();
    };
    first.TakeDamage(1);

    EXPECT_TRUE(first.HasExploded());
    EXPECT_TRUE(second.HasExploded()) << "within the same call";
    EXPECT_EQ(far.Health(), 4) << "hit once, by the second blast";
    EXPECT_TRUE(firstStillBurningAtTheHit) << "the second blast ran inside the first one's damage step";
    EXPECT_EQ(hapticsAtTheHit, 0u);
    EXPECT_EQ(first.Health(), 0) << "the second blast did not hit the first barrel";
    EXPECT_EQ(second.Health(), 0);
    EXPECT_EQ(Explosions(), 2);
    for (Explosive* e : {&first, &second}) {
        EXPECT_FALSE(e->barrel->ActiveSelf());
        EXPECT_FALSE(e->burnFx->IsEmitting());
        EXPECT_TRUE(e->explosionFx->IsPlaying());
        EXPECT_FALSE(Found(*e));
    }
}

// Three barrels that all see each other and a dummy in every blast: the third barrel, set off by the second,
// is still in the first one's list of victims when the recursion returns, and must not go off again; the
// dummy is hit by each blast that finds it alive, and dies once.
TEST_F(DamageableTest, BarrelsInEachOthersRangeEachExplodeOnce) {
    struct Case {
        int32_t dummyHealth;
        int32_t left;
        int deaths;
    };
    for (const Case& c : {Case{10, 7, 0}, Case{1, 0, 1}}) {
        SCOPED_TRACE(c.dummyHealth);
        std::vector<Explosive*> barrels;
        for (float x : {0.0f, 1.0f, 2.0f})
            barrels.push_back(&MakeBarrel(Vector3(x, 0, 0), 3.0f));
        Dummy& d = MakeDummy(Vector3(1.0f, 0, 1.0f), c.dummyHealth, EnemyLayer);
        scene.Step();
        const int before = Explosions();
        barrels[0]->TakeDamage(1);
        EXPECT_EQ(Explosions() - before, 3);
        for (Explosive* e : barrels) {
            EXPECT_TRUE(e->HasExploded());
            EXPECT_LE(e->Health(), 0);
        }
        EXPECT_EQ(d.Health(), c.left);
        EXPECT_EQ(d.deaths, c.deaths);
        for (Explosive* e : barrels)
            e->GetSceneObject().Destroy();
        d.GetSceneObject().Destroy();
        scene.Step();
    }
}

// The blast hurts damageable objects on its layers only; a plain collider in range (the player) is passed
// over. With nothing to hurt, or with no effects and barrel set, it still does all its other steps.
TEST_F(DamageableTest, ABlastWithNothingToHurtStillDoesItsEffects) {
    for (bool withParts : {true, false}) {
        SCOPED_TRACE(withParts ? "effects and barrel set" : "nothing set");
        Explosive& e = MakeBarrel(Vector3(0), 2.0f, withParts);
        Body("Player", Vector3(1, 0, 0), TargetLayer); // no IDamageable
        Dummy& elsewhere = MakeDummy(Vector3(0, 0, 1), 3, /*layer*/ 0);
        scene.Step();
        const int before = Explosions();
        e.TakeDamage(1);
        EXPECT_TRUE(e.HasExploded());
        EXPECT_EQ(Explosions() - before, 1);
        EXPECT_EQ(elsewhere.Health(), 3) << "its layer is not searched";
        if (withParts) {
            EXPECT_FALSE(e.burnFx->IsEmitting());
            EXPECT_TRUE(e.explosionFx->IsPlaying());
            EXPECT_FALSE(e.barrel->ActiveSelf());
        }
        EXPECT_FALSE(scene.Logged(Engine::LogLevel::Error, "")) << scene.Dump(Engine::LogLevel::Error);
        scene.Step();
        EXPECT_TRUE(elsewhere.GetSceneObject().ActiveSelf());
    }
}

namespace {

class SecretBoxTest : public DamageableTest {
protected:
    void SetUp() override {
        Testing::BuildCoinPool(scene, 8, [](Engine::TemplateNode& coin) { coin.Add<Coin>(); });
    }

    Engine::Rigidbody& Piece(SceneObject& box, const char* name, Vector3 local) {
        SceneObject& o = scene.CreateObject(name, &box.GetTransform());
        o.GetTransform().SetLocalPosition(local);
        o.AddComponent<Engine::BoxCollider>().size = Vector3(0.2f);
        Engine::Rigidbody& body = o.AddComponent<Engine::Rigidbody>();
        body.isKinematic = true;
        body.useGravity = false;
        return body;
    }

    int ActiveCoins(Vector3 at) {
        int count = 0;
        for (auto& c : Brackwater::Manager::ObjectPooler::Instance()->Copies("coin"))
            if (c->GetSceneObject().ActiveSelf()) {
                ++count;
                EXPECT_TRUE(Engine::Math::Approximately(c->GetTransform().Position(), at, 1e-4f));
                EXPECT_EQ(c->GetTransform().Parent(), nullptr);
            }
        return count;
    }
};

} // namespace

// Breaking removes the obstacle, turns the active pieces dynamic and pushes them away from the box and
// upwards in the next physics step, and drops the coins at the box; a piece switched off stays put.
TEST_F(SecretBoxTest, BreakingRemovesTheObstacleScattersThePiecesAndDropsCoins) {
    for (int32_t coins : {3, 0}) {
        SCOPED_TRACE(coins);
        const Vector3 at(4, 1, 0);
        SceneObject& boxObject = Body("Box", at);
        SecretBox& box = boxObject.AddComponent<SecretBox>();
        box.coinCount = coins;
        SceneObject& obstacle = scene.CreateObject("Wall");
        box.obstacle = Ref<SceneObject>(obstacle);
        Engine::Rigidbody& right = Piece(boxObject, "Right", Vector3(0.3f, 0, 0));
        Engine::Rigidbody& left = Piece(boxObject, "Left", Vector3(-0.3f, 0, 0));
        Engine::Rigidbody& hidden = Piece(boxObject, "Hidden", Vector3(0, 0, 0.3f));
        hidden.GetSceneObject().SetActive(false);
        scene.Step();
        scene.Step(0.04f);
        ASSERT_TRUE(Engine::Math::Approximately(right.Position(), at + Vector3(0.3f, 0, 0), 1e-4f))
            << "kinematic pieces rest until the box breaks";

        box.TakeDamage(1);
        EXPECT_TRUE(box.IsBroken());
        EXPECT_FALSE(obstacle.ActiveSelf());
        EXPECT_FALSE(Found(box));
        EXPECT_EQ(ActiveCoins(at), coins);
        EXPECT_FALSE(right.isKinematic);
        EXPECT_FALSE(left.isKinematic);
        EXPECT_TRUE(hidden.isKinematic) << "a piece switched off is left alone";

        scene.Step(0.02f);
        EXPECT_GT(right.Velocity().x, 0.0f);
        EXPECT_LT(left.Velocity().x, 0.0f);
        EXPECT_GT(right.Velocity().y, 0.0f) << "lifted by the upward modifier";
        EXPECT_GT(left.Velocity().y, 0.0f);
        scene.Step(0.5f);
        EXPECT_GT(right.Position().x, at.x + 0.3f);
        EXPECT_LT(left.Position().x, at.x - 0.3f);

        Brackwater::Manager::ObjectPooler::Instance()->ResetPools();
        boxObject.Destroy();
        obstacle.Destroy();
        scene.Step();
    }
}

// A direct hit on a broken box or a spent barrel lowers its health and keeps its collider off, but repeats
// none of the one-time effects: no second coin drop, no second blast.
TEST_F(SecretBoxTest, ASecondDeathRepeatsNoOneTimeEffect) {
    SecretBox& box = Body("Box", Vector3(0)).AddComponent<SecretBox>();
    Explosive& barrel = MakeBarrel(Vector3(10, 0, 0), 1.0f);
    Dummy& near = MakeDummy(Vector3(10.5f, 0, 0.5f), 5);
    scene.Step();
    box.TakeDamage(1);
    barrel.TakeDamage(1);
    ASSERT_EQ(ActiveCoins(Vector3(0)), 3);
    ASSERT_EQ(near.Health(), 4);
    const int before = Explosions();

    box.TakeDamage(2);
    barrel.TakeDamage(2);
    EXPECT_EQ(box.Health(), -2);
    EXPECT_EQ(barrel.Health(), -2);
    EXPECT_EQ(ActiveCoins(Vector3(0)), 3);
    EXPECT_EQ(Explosions(), before);
    EXPECT_EQ(near.Health(), 4);
    EXPECT_FALSE(Found(box));
    EXPECT_FALSE(Found(barrel));
}

// The authored fields load from content: the layers by name, the effects and the barrel by path.
TEST(DamageableContent, FieldsLoadFromContent) {
    Engine::RegisterEngineTypes();
    Brackwater::RegisterTypes();
    Tarnfield::RegisterTypes();
    Testing::TempFolder content;
    std::ofstream(content.Path() / "scene.json") << R"({"objects": [
        {"name": "Barrel", "components": [{"type": "Engine.SphereCollider"},
            {"type": "Tarnfield.Damageable.Explosive", "fields": {"initialHealth": 2, "damage": 3,
             "explosionRadius": 2.5, "targetLayer": ["Enemy", "Target"], "explosionFx": "Barrel/Explosion",
             "burnFx": "Barrel/Burn", "barrel": "Barrel/Body"}}],
         "children": [{"name": "Body"}, {"name": "Burn", "components": [{"type": "Engine.ParticleSystem"}]},
                      {"name": "Explosion", "components": [{"type": "Engine.ParticleSystem"}]}]},
        {"name": "Box", "components": [{"type": "Engine.BoxCollider"},
            {"type": "Tarnfield.Damageable.SecretBox", "fields": {"coinCount": 5, "obstacle": "Wall"}}]},
        {"name": "Wall"}]})";
    Engine::ContentLoader loader(content.Path());
    auto sceneTemplate = loader.LoadScene();
    Testing::TestScene scene;
    scene.Load(*sceneTemplate);
    scene.Step();
    auto barrel = scene.FindFirst<Explosive>();
    ASSERT_TRUE(barrel);
    EXPECT_EQ(barrel->Health(), 2);
    EXPECT_EQ(barrel->damage, 3);
    EXPECT_FLOAT_EQ(barrel->explosionRadius, 2.5f);
    EXPECT_EQ(barrel->targetLayer, Engine::LayerMask((1u << EnemyLayer) | (1u << TargetLayer)));
    ASSERT_TRUE(barrel->barrel && barrel->burnFx && barrel->explosionFx);
    EXPECT_EQ(barrel->barrel->Name(), "Body");
    EXPECT_EQ(barrel->burnFx->GetSceneObject().Name(), "Burn");
    EXPECT_EQ(barrel->explosionFx->GetSceneObject().Name(), "Explosion");
    auto box = scene.FindFirst<SecretBox>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Health(), 1);
    EXPECT_EQ(box->coinCount, 5);
    ASSERT_TRUE(box->obstacle);
    EXPECT_EQ(box->obstacle->Name(), "Wall");
}

TEST_F(DamageableTest, ABlastShakesTheLiveCameraForItsTime) {
    SceneObject& rig = scene.CreateObject("Cameras");
    SceneObject& game = scene.CreateObject("GameCam", &rig.GetTransform());
    game.AddComponent<Engine::CameraFollow>();
    Engine::CameraNoise& noise = game.AddComponent<Engine::CameraNoise>();
    game.AddComponent<Brackwater::Manager::GameCam>();
    rig.AddComponent<Brackwater::Manager::CameraManager>().Init({});
    Explosive& e = MakeBarrel(Vector3(0), 1.0f);
    scene.Step();

    e.TakeDamage(1);
    EXPECT_FLOAT_EQ(noise.amplitudeGain, 0.5f);
    EXPECT_FLOAT_EQ(noise.frequencyGain, 0.5f);
    scene.Run(0.25f);
    EXPECT_FLOAT_EQ(noise.amplitudeGain, 0.5f) << "still within the 0.3 s";
    scene.Run(0.1f);
    EXPECT_FLOAT_EQ(noise.amplitudeGain, 0.0f);
    EXPECT_FLOAT_EQ(noise.frequencyGain, 0.0f);
}
