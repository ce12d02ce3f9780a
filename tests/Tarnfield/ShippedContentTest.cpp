// The content the game ships loads and plays its first frame.
#include <fstream>
#include <gtest/gtest.h>

#include "Brackwater/Manager/GameManager.h"
#include "Brackwater/Manager/LevelManager.h"
#include "Brackwater/Manager/ObjectPooler.h"
#include "Brackwater/MoneyUI.h"
#include "Brackwater/RegisterTypes.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Navigation/NavigationSystem.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Registry/EngineTypes.h"
#include "Engine/UI/Joystick.h"
#include "Harness/TempFolder.h"
#include "Harness/TestScene.h"
#include "Tarnfield/EconomyController.h"
#include "Tarnfield/RegisterTypes.h"
#include "WeaponFixture.h"

using namespace Brackwater::Manager;

TEST(ShippedContent, SceneLoadsAndStartsTheFirstLevel) {
    Engine::RegisterEngineTypes();
    Brackwater::RegisterTypes();
    Tarnfield::RegisterTypes();
    Engine::ContentLoader loader(TARNFIELD_CONTENT_DIR);
    auto sceneTemplate = loader.LoadScene("scene.json");

    Testing::TestScene scene;
    scene.Load(*sceneTemplate);
    scene.Step();
    EXPECT_TRUE(GameManager::Joystick());
    EXPECT_TRUE(GameManager::PlayerSettings());
    EXPECT_GE(LevelManager::TotalLevelCount(), 2);
    ASSERT_TRUE(*LevelManager::CurrentLevel);
    EXPECT_TRUE(GameManager::IsPlaying());
    auto* navigation = scene.FindSystem<Engine::NavigationSystem>();
    ASSERT_NE(navigation, nullptr);
    EXPECT_TRUE(navigation->HasMesh()) << "the level's floor is baked when it is copied";
    auto coins = ObjectPooler::Instance()->Copies("moneyUI");
    ASSERT_FALSE(coins.empty());
    auto money = coins.front().As<Brackwater::MoneyUI>();
    ASSERT_TRUE(money);
    EXPECT_TRUE(money->RectTransform());
    auto wallet = scene.FindFirst<Tarnfield::EconomyController>();
    ASSERT_TRUE(wallet);
    EXPECT_EQ(wallet->GetSceneObject().Name(), "Player");
    EXPECT_EQ(wallet->CoinCount(), 0);
    EXPECT_TRUE(scene.Prefs().HasKey(Tarnfield::EconomyController::CoinKey)) << "a first run stores its 0";
    // Each firearm puts itself away on creation, before the wheel has registered its button: that one
    // warning per firearm is the wheel's own; nothing else is reported.
    EXPECT_EQ(scene.CountLogged(Engine::LogLevel::Error, ""), 0) << scene.Dump(Engine::LogLevel::Error);
    EXPECT_EQ(scene.CountLogged(Engine::LogLevel::Warning, ""), 5) << scene.Dump(Engine::LogLevel::Warning);
    EXPECT_EQ(
        scene.CountLogged(Engine::LogLevel::Warning, "is not registered on a radial menu; MakeSelectable"),
        5);
}

// A shotgun's pellets leave one muzzle together and a machine gun fires into its own last bullets: the
// bullets fly on a layer that the scene's physics settings keep from meeting itself, and still hit the rest.
TEST(ShippedContent, BulletsFlyOnAProjectileLayerThatIgnoresItself) {
    Engine::RegisterEngineTypes();
    Brackwater::RegisterTypes();
    Tarnfield::RegisterTypes();
    Engine::ContentLoader loader(TARNFIELD_CONTENT_DIR);
    Testing::TestScene scene;
    scene.Load(*loader.LoadScene("scene.json"));
    scene.Step();
    const int projectile = Engine::Layers::NameToLayer("Projectile");
    ASSERT_GE(projectile, 0);
    EXPECT_TRUE(Engine::Physics::GetIgnoreLayerCollision(projectile, projectile));
    auto& world = scene.GetSystem<Engine::PhysicsWorld>();
    const Engine::Vector3 overhead(0.0f, 200.0f, 0.0f); // far from anything of the level
    for (const char* name : {"bullets/PistolBullet", "bullets/RifleBullet", "bullets/ShotgunBullet",
                             "bullets/SniperBullet", "bullets/MachineGunBullet"}) {
        SCOPED_TRACE(name);
        auto bullet = loader.LoadTemplate(name);
        EXPECT_EQ(bullet->root.layer, projectile);
        const size_t pairs = world.BroadphasePairCount();
        Engine::SceneObject& first = scene.Instantiate(*bullet, overhead);
        Engine::SceneObject& second = scene.Instantiate(*bullet, overhead);
        scene.Run(0.1f);
        EXPECT_EQ(world.BroadphasePairCount(), pairs) << "two bullets at one point form no pair";
        EXPECT_TRUE(first.ActiveSelf() && second.ActiveSelf());
        scene.Destroy(second);
        Engine::SceneObject& target = scene.CreateObject("Target");
        target.SetActive(false); // created with the health set below
        target.GetTransform().SetPosition(overhead);
        target.AddComponent<Engine::SphereCollider>().radius = 0.5f;
        auto& dummy = target.AddComponent<Testing::Dummy>();
        dummy.initialHealth = 1000;
        target.SetActive(true);
        scene.Run(0.1f);
        EXPECT_EQ(dummy.hits.size(), 1u) << "the bullet still hits a target";
        EXPECT_FALSE(first.ActiveSelf()) << "and goes back to the pool";
        scene.Destroy(first);
        scene.Destroy(target);
        scene.Step();
    }
}

// Fields that say how many things to build have the limits a designer works within, so a slip of the
// keyboard is refused at load instead of hanging the game while it builds two billion copies.
TEST(ShippedContent, CountFieldsHaveEditorLimits) {
    Engine::RegisterEngineTypes();
    Brackwater::RegisterTypes();
    Tarnfield::RegisterTypes();
    struct Case {
        const char* component;
        const char* fields;
        const char* expected;
    };
    const Case cases[] = {
        {"Brackwater.Manager.ObjectPooler", R"({"pools": [{"tag": "coins", "size": 2147483647}]})",
         "/fields/pools/0/size: 2147483647 is outside 0..1000"},
        {"Brackwater.Manager.ObjectPooler", R"({"pools": [{"tag": "coins", "size": -1}]})",
         "/fields/pools/0/size: -1 is outside 0..1000"},
        {"Engine.ParticleSystem", R"({"maxParticles": 2147483647})",
         "/fields/maxParticles: 2147483647 is outside 0..10000"},
        {"Engine.ParticleSystem", R"({"rateOverTime": 1e30})",
         "/fields/rateOverTime: 1e+30 is outside 0..10000"},
        {"Engine.RadialMenu", R"({"slotCount": 100000})", "/fields/slotCount: 100000 is outside 0..32"},
        // A box drops its coins in one loop when it breaks: no more than the largest pool holds.
        {"Tarnfield.Damageable.SecretBox", R"({"coinCount": 2147483647})",
         "/fields/coinCount: 2147483647 is outside 0..1000"},
        {"Tarnfield.Damageable.SecretBox", R"({"coinCount": 1001})",
         "/fields/coinCount: 1001 is outside 0..1000"},
        {"Tarnfield.Damageable.SecretBox", R"({"coinCount": -1})",
         "/fields/coinCount: -1 is outside 0..1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        Testing::TempFolder content;
        std::ofstream(content.Path() / "scene.json")
            << R"({"objects": [{"name": "A", "components": [{"type": ")" << c.component << R"(", "fields": )"
            << c.fields << "}]}]}";
        Engine::ContentLoader loader(content.Path());
        try {
            loader.LoadScene();
            ADD_FAILURE() << "accepted";
        } catch (const Engine::ContentError& e) {
            // The file and the field's whole path.
            EXPECT_NE(
                std::string(e.what()).find(std::string("scene.json: /objects/0/components/0") + c.expected),
                std::string::npos)
                << e.what();
        }
    }
}
