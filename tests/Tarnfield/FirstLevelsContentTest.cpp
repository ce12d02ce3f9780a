// The first two shipped levels can be won by a new player with what a fresh save holds: the default firearm
// and the level's own ammunition boxes, nothing bought. A restart keeps a spent firearm empty, so the boxes
// alone must hold the rounds to kill every enemy, with room for the shots that miss.
#include <gtest/gtest.h>

#include <string>

#include "Brackwater/Manager/LevelManager.h"
#include "Brackwater/Manager/ObjectPooler.h"
#include "Brackwater/RegisterTypes.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Registry/EngineTypes.h"
#include "Harness/TestScene.h"
#include "Tarnfield/Bullet.h"
#include "Tarnfield/Collectable/AmmoBox.h"
#include "Tarnfield/Damageable/Enemy/EnemyBase.h"
#include "Tarnfield/FirearmWeaponBase.h"
#include "Tarnfield/RegisterTypes.h"

using Brackwater::Manager::LevelManager;
using Brackwater::Manager::ObjectPooler;

namespace {

// Rounds for each hit a level's enemies take to kill: the novice bot, starting Level 1 with an empty pistol,
// spent 1.9 to 2.8 rounds for each hit the enemies of Levels 1 and 2 take (misses and its shots at the
// secret box and the barrels included).
constexpr double RoundsPerHit = 2.5;
constexpr int NoviceLevels = 2;

} // namespace

TEST(FirstLevels, EachHoldsTheRoundsToWinWithTheDefaultFirearmAlone) {
    Engine::RegisterEngineTypes();
    Brackwater::RegisterTypes();
    Tarnfield::RegisterTypes();
    Engine::ContentLoader loader(TARNFIELD_CONTENT_DIR);
    const auto shipped = loader.LoadScene("scene.json");
    for (int index = 0; index < NoviceLevels; ++index) {
        SCOPED_TRACE("level " + std::to_string(index + 1));
        Testing::TestScene game;
        game.Prefs().SetInt("com.brackwater.levelindex", index);
        game.Load(*shipped);
        game.Step(1.0f / 60.0f);
        ASSERT_GE(LevelManager::TotalLevelCount(), NoviceLevels);

        // On a fresh save the wheel holds the default weapons; the firearm among them is in hand.
        Engine::Ref<Tarnfield::FirearmWeaponBase> firearm;
        for (const auto& weapon : game.FindAll<Tarnfield::FirearmWeaponBase>())
            if (weapon->Data()->isDefault) firearm = weapon;
        ASSERT_TRUE(firearm) << "a default firearm";
        const auto copies = ObjectPooler::Instance()->Copies(firearm->BulletKey());
        ASSERT_FALSE(copies.empty());
        const int damage = copies.front().As<Tarnfield::Bullet>()->damage;
        ASSERT_GT(damage, 0);

        const Engine::SceneObject& level = (*LevelManager::CurrentLevel)->GetSceneObject();
        int hits = 0, enemies = 0;
        for (const auto& enemy :
             level.GetComponentsInChildren<Tarnfield::Damageable::Enemy::EnemyBase>(true)) {
            hits += (enemy->InitialHealth() + damage - 1) / damage;
            ++enemies;
        }
        ASSERT_GT(enemies, 0);
        int boxRounds = 0;
        for (const auto& box : level.GetComponentsInChildren<Tarnfield::Collectable::AmmoBox>(true))
            boxRounds += box->AmmoAmount();
        EXPECT_GE(boxRounds, RoundsPerHit * hits) << enemies << " enemies take " << hits << " hits of "
                                                  << damage << "; the boxes hold " << boxRounds;
        EXPECT_GE(firearm->Ammo() + boxRounds, RoundsPerHit * hits) << "from a fresh save";
    }
}
