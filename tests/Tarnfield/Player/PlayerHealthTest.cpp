// The player's health: contact damage at most once per second of game time from any number of enemies,
// heals capped at the starting health, death with the failed level and its notice, and the level load
// that brings the character back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "Brackwater/Utility/HealthBar.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "PlayerFixture.h"
#include "Tarnfield/Collectable/HealBox.h"
#include "Tarnfield/Damageable/Enemy/BasicEnemy.h"
#include "Tarnfield/Player/PlayerHealthController.h"

using Brackwater::Manager::GameManager;
using Brackwater::Utility::HealthBar;
using Engine::HapticKind;
using Engine::SceneObject;
using Engine::Vector3;
using Tarnfield::Player::PlayerHealthController;

namespace {

class TestHealth : public PlayerHealthController {
public:
    using PlayerHealthController::CanTakeDamage;
    using PlayerHealthController::Health;
    using PlayerHealthController::initialHealth;
};

class TestEnemy : public Tarnfield::Damageable::Enemy::BasicEnemy {
public:
    using EnemyBase::damageAmount;
};

class TestHealBox : public Tarnfield::Collectable::HealBox {
public:
    using HealBox::healAmount;
};

class PlayerHealth : public Testing::PlayerFixture {
protected:
    void OnDied() { ++deaths; }

    // Managers, then the character with the health bar on a child, as the player template has it. The
    // controller is a derived one placed before the wrapper, so the wrapper adds no second one.
    void BuildPlayer(int32_t initialHealth = 100) {
        Build(1);
        SceneObject& object = scene.CreateObject("Player");
        object.SetActive(false);
        playerCollider = &object.AddComponent<Engine::CapsuleCollider>();
        playerCollider->center = {0, 1, 0};
        health = &object.AddComponent<TestHealth>();
        health->initialHealth = initialHealth;
        SceneObject& barObject = scene.CreateObject("HealthBar", &object.GetTransform());
        barObject.SetActive(false); // shown by the level load
        bar = &barObject.AddComponent<HealthBar>();
        bar->fill = barObject.AddComponent<Engine::Image>();
        bar->text = barObject.AddComponent<Engine::Text>();
        SceneObject& model = scene.CreateObject("Model", &object.GetTransform());
        animator = &model.AddComponent<Engine::Animator>();
        animator->SetController(Testing::PlayerAnimatorAsset());
        player = &object.AddComponent<Tarnfield::Player::PlayerWrapper>();
        body = object.GetComponent<Engine::Rigidbody>().Get();
        body->useGravity = false;
        object.SetActive(true);
        PlayerHealthController::OnPlayerDied->Subscribe(static_cast<const Engine::Object*>(health),
                                                        [this] { OnDied(); });
        scene.Step(Step); // the level loads and starts
    }

    // A trigger standing where the character is, so the contact lasts until it is moved away.
    TestEnemy& AddEnemy(int32_t damage) {
        SceneObject& o = scene.CreateObject("Enemy");
        o.GetTransform().SetPosition({0, 1, 0});
        o.AddComponent<Engine::SphereCollider>().isTrigger = true;
        auto& enemy = o.AddComponent<TestEnemy>();
        enemy.damageAmount = damage;
        return enemy;
    }

    TestHealBox& AddBox(int32_t amount) {
        SceneObject& o = scene.CreateObject("HealBox");
        o.GetTransform().SetPosition({0, 1, 0});
        o.AddComponent<Engine::SphereCollider>().isTrigger = true;
        auto& box = o.AddComponent<TestHealBox>();
        box.healAmount = amount;
        return box;
    }

    static void MoveAway(Engine::Component& c) { c.GetTransform().SetPosition({50, 0, 50}); }

    int Played(HapticKind kind) const {
        return static_cast<int>(std::count(scene.Haptics().begin(), scene.Haptics().end(), kind));
    }

    // Steps until the first contact of something just placed shows: a hit or a pick-up.
    void Touch() {
        const size_t played = scene.Haptics().size();
        ASSERT_TRUE(scene.RunUntil([&] { return scene.Haptics().size() > played; }, 0.5f, 50.0f));
    }

    // Brings health from full to `target` with one hit, then waits out the window away from the enemy.
    void HurtTo(int32_t target) {
        TestEnemy& enemy = AddEnemy(health->initialHealth - target);
        Touch();
        MoveAway(enemy);
        Wait(1.1f);
        ASSERT_EQ(health->Health(), target);
        ASSERT_TRUE(health->CanTakeDamage());
    }

    void ExpectDead() {
        EXPECT_EQ(deaths, 1);
        EXPECT_FALSE(bar->GetSceneObject().ActiveSelf());
        EXPECT_FALSE(bar->IsActive());
        EXPECT_FALSE(playerCollider->Enabled());
        EXPECT_FALSE(GameManager::IsPlaying()) << "the level failed";
        EXPECT_TRUE(animator->GetBool("IsDead"));
    }

    TestHealth* health = nullptr;
    HealthBar* bar = nullptr;
    Engine::CapsuleCollider* playerCollider = nullptr;
    int deaths = 0;
};

// One enemy or two touching at once: 10 health every second of game time (50 physics steps), never per
// step, and death on the tenth hit at exactly 0.
class ContactDamage : public PlayerHealth, public ::testing::WithParamInterface<int> {};

TEST_P(ContactDamage, TenHealthPerSecondUntilTheTenthHitKills) {
    BuildPlayer();
    ASSERT_EQ(health->Health(), 100);
    ASSERT_TRUE(GameManager::IsPlaying());
    for (int i = 0; i < GetParam(); ++i)
        AddEnemy(10);

    std::vector<int> hitSteps;
    int32_t last = health->Health();
    for (int step = 0; step < 600 && health->Health() > 0; ++step) {
        scene.Step(Step);
        if (health->Health() != last) {
            EXPECT_EQ(last - health->Health(), 10) << "step " << step;
            hitSteps.push_back(step);
            last = health->Health();
        }
    }
    ASSERT_EQ(hitSteps.size(), 10u);
    for (size_t i = 1; i < hitSteps.size(); ++i)
        EXPECT_NEAR(hitSteps[i] - hitSteps[i - 1], 50, 1) << "hit " << i;
    EXPECT_EQ(health->Health(), 0);
    EXPECT_EQ(bar->text->text, "0");
    EXPECT_EQ(Played(HapticKind::HeavyImpact), 10) << "the killing hit too";
    ExpectDead();

    Wait(3.0f);
    EXPECT_EQ(health->Health(), 0) << "a dead character is not hurt again";
    EXPECT_EQ(deaths, 1);
}

INSTANTIATE_TEST_SUITE_P(Enemies, ContactDamage, ::testing::Values(1, 2));

// One hit against the health left: the bar shows what is left, below zero too, and zero or less kills.
struct HitCase {
    int32_t before;
    int32_t damage;
    int32_t after;
    bool dies;
};

class SingleHit : public PlayerHealth, public ::testing::WithParamInterface<HitCase> {};

TEST_P(SingleHit, LeavesTheHealthOnTheBarAndKillsAtZeroOrLess) {
    const HitCase c = GetParam();
    BuildPlayer(c.before);
    AddEnemy(c.damage);
    Touch();
    EXPECT_EQ(health->Health(), c.after);
    EXPECT_EQ(bar->text->text, std::to_string(c.after));
    EXPECT_EQ(deaths, c.dies ? 1 : 0);
    EXPECT_EQ(playerCollider->Enabled(), !c.dies);
    EXPECT_EQ(GameManager::IsPlaying(), !c.dies);
}

INSTANTIATE_TEST_SUITE_P(Cases, SingleHit,
                         ::testing::Values(HitCase{5, 10, -5, true}, HitCase{10, 10, 0, true},
                                           HitCase{11, 10, 1, false},
                                           // the difference is worked out without wrapping round
                                           HitCase{5, std::numeric_limits<int32_t>::min(), 5, false}));

// A heal never lifts health above the starting health, and a box heals once.
struct HealCase {
    int32_t before;
    int32_t heal;
    int32_t after;
};

class Heal : public PlayerHealth, public ::testing::WithParamInterface<HealCase> {};

TEST_P(Heal, StopsAtTheStartingHealth) {
    const HealCase c = GetParam();
    BuildPlayer();
    if (c.before < 100) HurtTo(c.before);
    TestHealBox& box = AddBox(c.heal);
    const int collects = Played(HapticKind::MediumImpact);
    Touch();
    EXPECT_EQ(health->Health(), c.after);
    EXPECT_EQ(bar->text->text, std::to_string(c.after));
    EXPECT_FALSE(box.GetSceneObject().ActiveSelf());
    EXPECT_EQ(Played(HapticKind::MediumImpact), collects + 1);
    Wait(0.5f);
    EXPECT_EQ(health->Health(), c.after) << "healed once";
}

INSTANTIATE_TEST_SUITE_P(Cases, Heal,
                         ::testing::Values(HealCase{95, 10, 100}, HealCase{80, 10, 90},
                                           HealCase{100, 10, 100},
                                           // the sum is worked out without wrapping round
                                           HealCase{1, 2147483647, 100}));

// Dead, the character's collider is off: enemies touching it and boxes under it change nothing.
TEST_F(PlayerHealth, AfterDeathContactsAndBoxesDoNothing) {
    BuildPlayer(10);
    TestEnemy& killer = AddEnemy(10);
    Touch();
    ExpectDead();
    const int hurts = Played(HapticKind::HeavyImpact);

    TestHealBox& box = AddBox(50);
    AddEnemy(10);
    MoveAway(killer);
    Wait(2.5f);
    EXPECT_EQ(health->Health(), 0);
    EXPECT_TRUE(box.GetSceneObject().ActiveSelf()) << "the box was not collected";
    EXPECT_EQ(Played(HapticKind::HeavyImpact), hurts);
    EXPECT_EQ(deaths, 1);
}

// The window runs on game time: slowed to 0.2 it lasts 5 s of real time.
TEST_F(PlayerHealth, SlowedTimeStretchesTheWindow) {
    BuildPlayer();
    Engine::Time::SetTimeScale(0.2f);
    AddEnemy(10);
    scene.Step(Step);
    scene.RunUntil([&] { return health->Health() < 100; }, 1.0f, 50.0f);
    ASSERT_EQ(health->Health(), 90);
    scene.Run(4.9f, 50.0f);
    EXPECT_EQ(health->Health(), 90) << "4.9 s of real time is 0.98 s of game time";
    scene.Run(0.3f, 50.0f);
    EXPECT_EQ(health->Health(), 80);
    Engine::Time::SetTimeScale(1.0f);
}

// A level load straight after a death restores full health, the full bar and the collider; the
// character can be hurt again at once.
TEST_F(PlayerHealth, ALevelLoadRestoresTheCharacterAfterDeath) {
    BuildPlayer(30);
    ASSERT_TRUE(bar->GetSceneObject().ActiveSelf()) << "the first load shows the bar";
    TestEnemy& enemy = AddEnemy(40);
    Touch();
    ExpectDead();
    MoveAway(enemy);

    Levels().LoadLevel(false);
    EXPECT_EQ(health->Health(), 30);
    EXPECT_TRUE(bar->GetSceneObject().ActiveSelf());
    EXPECT_FLOAT_EQ(bar->fill->FillAmount(), 1.0f);
    EXPECT_EQ(bar->text->text, "30");
    EXPECT_TRUE(playerCollider->Enabled());
    EXPECT_FALSE(animator->GetBool("IsDead"));

    Wait(1.1f);
    AddEnemy(5);
    Touch();
    EXPECT_EQ(health->Health(), 25);
}

// Switched off inside the window, the character does not come back unhurtable.
TEST_F(PlayerHealth, SwitchedOffInsideTheWindowItCanBeHurtAgain) {
    BuildPlayer();
    AddEnemy(10);
    Touch();
    ASSERT_EQ(health->Health(), 90);
    health->GetSceneObject().SetActive(false);
    scene.Step(Step);
    health->GetSceneObject().SetActive(true);
    Touch();
    EXPECT_EQ(health->Health(), 80);
}

// The enemies hear of the death: one chasing the character gives up and wanders off.
TEST_F(PlayerHealth, AChasingEnemyWandersOffWhenThePlayerDies) {
    BuildPlayer(10);
    TestEnemy& chaser = AddEnemy(0);
    MoveAway(chaser);
    scene.Step(Step);
    chaser.OnPlayerDetected(health->GetTransform());
    ASSERT_TRUE(chaser.IsChasing());
    AddEnemy(10);
    Touch();
    ASSERT_EQ(deaths, 1);
    EXPECT_FALSE(chaser.IsChasing());
    EXPECT_TRUE(chaser.IsWandering());
}

} // namespace
