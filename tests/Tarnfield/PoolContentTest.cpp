// The shipped object pools are large enough for what play takes from them at once: the coin pool for every
// coin a shipped level can have lying about, each firearm's bullet pool for the bullets its fire rate keeps
// in flight. A pool too small takes back a copy still in use (a coin the player has not picked up yet), so
// each case checks that no spawn had to.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Brackwater/Manager/LevelManager.h"
#include "Brackwater/Manager/ObjectPooler.h"
#include "Brackwater/RegisterTypes.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Registry/EngineTypes.h"
#include "Harness/TestScene.h"
#include "Tarnfield/Bullet.h"
#include "Tarnfield/Damageable/Enemy/EnemyBase.h"
#include "Tarnfield/Damageable/SecretBox.h"
#include "Tarnfield/FirearmWeaponBase.h"
#include "Tarnfield/RegisterTypes.h"

using Brackwater::Manager::LevelManager;
using Brackwater::Manager::ObjectPooler;

namespace {

constexpr float Frame = 1.0f / 60.0f;

class ShippedPools : public ::testing::Test {
protected:
    ShippedPools() {
        Engine::RegisterEngineTypes();
        Brackwater::RegisterTypes();
        Tarnfield::RegisterTypes();
        shipped = loader.LoadScene("scene.json");
    }

    Engine::ContentLoader loader{TARNFIELD_CONTENT_DIR};
    std::shared_ptr<const Engine::Template> shipped;
};

} // namespace

// Every level in the level manager's list, as shipped: all its enemies and boxes dead at the same moment
// put every coin it holds on the ground at once, which is the most a player who picks none up can see.
TEST_F(ShippedPools, TheCoinPoolHoldsEveryCoinOfEachShippedLevelAtOnce) {
    int levels = 0;
    {
        Testing::TestScene game;
        game.Load(*shipped);
        game.Step(Frame);
        levels = static_cast<int>(LevelManager::Instance()->levelPrefabs.size());
    }
    ASSERT_GE(levels, 8);
    int most = 0;
    for (int index = 0; index < levels; ++index) {
        SCOPED_TRACE("level " + std::to_string(index + 1));
        Testing::TestScene game;
        game.Prefs().SetInt("com.brackwater.levelindex", index);
        game.Load(*shipped);
        game.Step(Frame);
        const Engine::SceneObject& level = (*LevelManager::CurrentLevel)->GetSceneObject();

        int dropped = 0;
        for (const auto& enemy :
             level.GetComponentsInChildren<Tarnfield::Damageable::Enemy::EnemyBase>(true)) {
            dropped += enemy->coinCount;
            enemy->Die();
        }
        for (const auto& box : level.GetComponentsInChildren<Tarnfield::Damageable::SecretBox>(true)) {
            dropped += box->coinCount;
            box->Die();
        }
        game.Step(Frame);
        most = std::max(most, dropped);

        const ObjectPooler::Usage coins = ObjectPooler::Instance()->UsageOf("coin");
        EXPECT_GE(coins.size, dropped) << "the pool holds every coin the level drops";
        EXPECT_EQ(coins.inUse, dropped) << "each drop is a coin on the ground";
        EXPECT_EQ(coins.takenInUse, 0) << "no coin on the ground was taken back";
        EXPECT_FALSE(game.Logged(Engine::LogLevel::Warning, "copies in use"))
            << game.Dump(Engine::LogLevel::Warning);
    }
    RecordProperty("most_coins_a_level_drops", most);
}

// Each firearm, owned and with rounds, shooting at its fire rate for three bullet lives: its pool never has
// to take back a bullet still in flight, and holds at least what the fire rate can keep in the air.
TEST_F(ShippedPools, EachBulletPoolHoldsWhatItsFirearmKeepsInFlight) {
    Testing::TestScene game;
    for (const char* weapon : {"rifle", "shotgun", "sniper", "machinegun"})
        game.Prefs().SetInt(weapon, 1);
    for (const char* weapon : {"pistol", "rifle", "shotgun", "sniper", "machinegun"})
        game.Prefs().SetInt(std::string(weapon) + "ammo", 1000);
    game.Load(*shipped);
    game.Step(Frame);

    auto firearms = game.FindAll<Tarnfield::FirearmWeaponBase>();
    ASSERT_EQ(firearms.size(), 5u);
    for (const auto& firearm : firearms) {
        const std::string key = firearm->BulletKey();
        SCOPED_TRACE(key);
        const float rate = firearm->Data()->FireRate();
        // Far off, so that every bullet flies its whole life.
        const Engine::Vector3 target = firearm->GetTransform().Position() + Engine::Vector3(0, 0, 500);
        int perShot = 0;
        for (float t = 0; t < 3 * Tarnfield::Bullet::LifeSeconds + 1.0f / rate; t += Frame) {
            const int before = ObjectPooler::Instance()->UsageOf(key).inUse;
            firearm->FireIfPossible(target);
            if (perShot == 0) perShot = ObjectPooler::Instance()->UsageOf(key).inUse - before;
            game.Step(Frame);
        }
        ASSERT_GT(perShot, 0) << "the firearm shot";
        const ObjectPooler::Usage bullets = ObjectPooler::Instance()->UsageOf(key);
        // Shots a period apart, each bullet out for its life and at most one frame more.
        const int inFlight =
            perShot * (static_cast<int>(std::floor((Tarnfield::Bullet::LifeSeconds + Frame) * rate)) + 1);
        EXPECT_GE(bullets.size, inFlight);
        EXPECT_LE(bullets.peakInUse, inFlight);
        EXPECT_EQ(bullets.takenInUse, 0) << "no bullet was taken back in flight";
    }
    EXPECT_FALSE(game.Logged(Engine::LogLevel::Warning, "copies in use"))
        << game.Dump(Engine::LogLevel::Warning);
}
