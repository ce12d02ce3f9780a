// The shipped scene and first level played through the finger alone: the character arms itself, the
// auto-aim clears the first enemy group, and the player walks over the dropped coins to bank them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Brackwater/Level.h"
#include "Brackwater/Manager/ActionMode.h"
#include "Brackwater/Manager/GameManager.h"
#include "Brackwater/Manager/LevelManager.h"
#include "Brackwater/Manager/ObjectPooler.h"
#include "Brackwater/Manager/PrefsManager.h"
#include "Brackwater/RegisterTypes.h"
#include "Brackwater/Utility/CameraAnchor.h"
#include "Brackwater/Utility/MoneyFly.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Cameras/VirtualCamera.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Input/Pointer.h"
#include "Engine/Math/Math.h"
#include "Engine/Navigation/NavigationSystem.h"
#include "Engine/Registry/EngineTypes.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ParticleSystem.h"
#include "Engine/Services/Analytics.h"
#include "Engine/Services/AnalyticsClient.h"
#include "Engine/UI/RadialMenu.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Harness/TestScene.h"
#include "ShippedSceneFixture.h"
#include "Tarnfield/Collectable/Coin.h"
#include "Tarnfield/Damageable/DamageableBase.h"
#include "Tarnfield/Damageable/Enemy/EnemyBase.h"
#include "Tarnfield/EconomyController.h"
#include "Tarnfield/FinishArea.h"
#include "Tarnfield/FirearmWeaponBase.h"
#include "Tarnfield/Player/FireController.h"
#include "Tarnfield/RegisterTypes.h"
#include "Tarnfield/Shop/Shop.h"

namespace {

using Tarnfield::Damageable::Enemy::EnemyBase;

class ShippedPlay : public Testing::ShippedSceneFixture {
protected:
    // A finger on the lower part of the screen, where the joystick area is.
    const Engine::Vector2 touchPoint{540.0f, 500.0f};

    Engine::SceneObject& Player() { return *scene.Find("Player"); }
    Engine::Vector3 PlayerPosition() { return Player().GetTransform().Position(); }

    std::vector<Tarnfield::Collectable::Coin*> CoinsOnTheGround() {
        std::vector<Tarnfield::Collectable::Coin*> out;
        for (auto& copy : Brackwater::Manager::ObjectPooler::Instance()->Copies("coin"))
            if (copy && copy->GetSceneObject().ActiveInHierarchy()) {
                auto* coin = static_cast<Tarnfield::Collectable::Coin*>(copy.Get());
                if (!coin->IsCollected()) out.push_back(coin);
            }
        return out;
    }

    // Puts the finger down, then drags it toward `direction` (screen x right, y up) to full deflection:
    // the floating joystick centres where the finger landed.
    void Drag(Engine::Vector2 direction) {
        if (!fingerDown) {
            Engine::Pointer::Feed(true, touchPoint);
            scene.Step(Step);
            fingerDown = true;
        }
        const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
        Engine::Pointer::Feed(true, touchPoint + direction * (300.0f / std::max(length, 1e-4f)));
        scene.Step(Step);
    }
    void Lift() {
        Engine::Pointer::Feed(false, Engine::Pointer::Position());
        fingerDown = false;
        scene.Step(Step);
    }

    // Holds the finger still until the wheel opens, moves it onto `slot` and lifts it there.
    void ChooseOnWheel(int slot) {
        auto menu = Engine::RadialMenu::Find("WeaponMenu");
        ASSERT_TRUE(menu);
        Engine::Pointer::Feed(true, touchPoint);
        ASSERT_TRUE(scene.RunUntil([&] { return menu->IsOpen(); }, 0.6f, 50));
        EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.2f);
        // Slots go clockwise from the start angle, evenly spaced, on the wheel's radius.
        const float angle = glm::radians(menu->startAngle - 360.0f * slot / menu->SlotCount());
        Engine::Pointer::Feed(true,
                              touchPoint + menu->radius * Engine::Vector2(std::cos(angle), std::sin(angle)));
        scene.Run(0.3f, 50); // the opening transition runs on unscaled time
        Engine::Pointer::Feed(false, Engine::Pointer::Position());
        scene.Run(0.5f, 50);
    }

    bool fingerDown = false;
};

} // namespace

TEST_F(ShippedPlay, TheAutoAimClearsTheFirstGroupAndTheCoinsAreWalkedOverAndStored) {
    Start();

    // Armed on the first frame: the pistol out, every other weapon put away.
    Engine::SceneObject& player = Player();
    for (const char* weapon : {"Knife", "Rifle", "Shotgun", "Sniper", "MachineGun"})
        EXPECT_FALSE(scene.Find(std::string("Player/") + weapon)->ActiveSelf()) << weapon;
    ASSERT_TRUE(scene.Find("Player/Pistol")->ActiveSelf());
    auto* animator = player.GetComponentInChildren<Engine::Animator>().Get();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->GetBool("Pistol"));

    std::vector<EnemyBase*> enemies = FirstGroup();
    ASSERT_EQ(enemies.size(), 2u);
    // The health bar's label shows the character's health.
    auto* healthLabel = scene.Find("Player/HealthBar/Text")->GetComponent<Engine::Text>().Get();
    ASSERT_NE(healthLabel, nullptr);

    // Into play, then a few steps forward into the first group's zone: both come for the character.
    Play();
    for (int i = 0; i < 150 && !(enemies[0]->IsChasing() && enemies[1]->IsChasing()); ++i)
        Drag({0.0f, 1.0f});
    Lift();
    ASSERT_TRUE(enemies[0]->IsChasing() && enemies[1]->IsChasing());
    bool fired = false;
    ASSERT_TRUE(scene.RunUntil(
        [&] {
            fired |= player.GetComponent<Tarnfield::Player::FireController>()->IsFiring();
            return enemies[0]->IsDead() && enemies[1]->IsDead();
        },
        20.0f, 50))
        << "health left " << healthLabel->text;
    EXPECT_TRUE(fired);
    EXPECT_TRUE(Brackwater::Manager::GameManager::IsPlaying()) << "the pistol wins against the first group";
    EXPECT_GT(std::stoi(healthLabel->text), 0);
    EXPECT_TRUE(*Brackwater::Manager::LevelManager::CurrentLevel) << "the second group keeps the level on";

    // Let the coins land; those that fell beside the character are already in the wallet, the rest are
    // walked over with the finger.
    scene.Run(1.0f, 50);
    auto* wallet = player.GetComponent<Tarnfield::EconomyController>().Get();
    ASSERT_NE(wallet, nullptr);
    const int onTheGround = static_cast<int>(CoinsOnTheGround().size());
    ASSERT_GT(onTheGround, 0) << "some coins fell out of reach";
    const int dropped = wallet->CoinCount() + onTheGround;

    for (float t = 0; t < 30.0f && !CoinsOnTheGround().empty(); t += Step) {
        const std::vector<Tarnfield::Collectable::Coin*> left = CoinsOnTheGround();
        const Engine::Vector3 here = PlayerPosition();
        const auto nearest = *std::min_element(left.begin(), left.end(), [&](auto* a, auto* b) {
            const Engine::Vector3 da = a->GetTransform().Position() - here;
            const Engine::Vector3 db = b->GetTransform().Position() - here;
            return da.x * da.x + da.z * da.z < db.x * db.x + db.z * db.z;
        });
        const Engine::Vector3 to = nearest->GetTransform().Position() - here;
        Drag({to.x, to.z});
    }
    Lift();
    scene.Run(0.5f, 50); // the last ones fly home
    EXPECT_TRUE(CoinsOnTheGround().empty());
    EXPECT_EQ(wallet->CoinCount(), dropped) << "each coin counted once";
    EXPECT_EQ(scene.Prefs().GetInt(Tarnfield::EconomyController::CoinKey, -1), dropped);

    EXPECT_EQ(scene.CountLogged(Engine::LogLevel::Error, ""), 0) << scene.Dump(Engine::LogLevel::Error);
}

// The rig's game camera is the live one after the level loads and, in play, keeps the character in view
// as it walks; a failed level hands the view to the failure camera.
TEST_F(ShippedPlay, TheGameCameraFollowsTheCharacterAndTheFailureCameraTakesOver) {
    Start();
    Play();
    Engine::Transform& view = scene.Find("CameraRig/MainCamera")->GetTransform();
    auto offsetFromPlayer = [&] { return view.Position() - PlayerPosition(); };
    scene.Run(1.0f, 50);
    const Engine::Vector3 settled = offsetFromPlayer();
    EXPECT_GT(settled.y, 5.0f) << "above the character";
    EXPECT_LT(settled.z, 0.0f) << "behind it";

    for (int i = 0; i < 50; ++i)
        Drag({1.0f, 0.0f});
    Lift();
    EXPECT_GT(PlayerPosition().x, 2.0f) << "the character walked right";
    scene.Run(2.0f, 50);
    const Engine::Vector3 followed = offsetFromPlayer();
    EXPECT_NEAR(followed.x, settled.x, 0.5f);
    EXPECT_NEAR(followed.z, settled.z, 0.5f);

    Brackwater::Manager::LevelManager::Instance()->StopLevel(false);
    scene.Run(2.0f, 50);
    EXPECT_TRUE(scene.Find("CameraRig/FailureCam")->GetComponent<Engine::VirtualCamera>()->Enabled());
    EXPECT_FALSE(scene.Find("CameraRig/GameCam")->GetComponent<Engine::VirtualCamera>()->Enabled());
    EXPECT_EQ(scene.CountLogged(Engine::LogLevel::Error, ""), 0) << scene.Dump(Engine::LogLevel::Error);
}

// Every level's home screen shows its arena, not the grass around the character: the level's own camera
// anchors hold the game camera back and high, so the character, the shop, the first enemy group's zone and
// the arena up to the finish are all in the picture, the character below the title and the play button. In
// play the anchors ride on the character and the camera comes back to the rig's own offset from it.
TEST_F(ShippedPlay, EveryLevelsHomeScreenPreviewsItsArenaAndPlayFollowsTheCharacter) {
    int count = 0;
    {
        Testing::TestScene probe;
        probe.Load(*loader.LoadScene("scene.json"));
        probe.Step(Step);
        count = Brackwater::Manager::LevelManager::TotalLevelCount();
    }
    ASSERT_GE(count, 12);
    for (int index = 0; index < count; ++index) {
        SCOPED_TRACE("Level " + std::to_string(index + 1));
        Testing::TestScene home;
        home.Prefs().SetInt(std::string(Brackwater::Manager::PrefsManager::LevelIndexKey), index);
        home.Load(*loader.LoadScene("scene.json"));
        home.Run(1.5f, 50); // the camera settles on its anchors
        Engine::SceneObject& level = (*Brackwater::Manager::LevelManager::CurrentLevel)->GetSceneObject();
        ASSERT_EQ(level.Name(), "Level-" + std::to_string(index + 1));
        EXPECT_TRUE(home.Find("CameraRig/GameCam")->GetComponent<Engine::VirtualCamera>()->Enabled());
        auto anchors = level.GetComponentsInChildren<Brackwater::Utility::CameraAnchor>(true);
        ASSERT_EQ(anchors.size(), 2u) << "one anchor followed, one looked at";
        for (const auto& anchor : anchors)
            EXPECT_FALSE(anchor->IsRiding());

        auto camera = Engine::Camera::Main();
        ASSERT_TRUE(camera);
        auto inView = [&](const Engine::Vector3& world, float top) {
            const Engine::Vector3 v = camera->WorldToViewportPoint(world);
            return v.z > 0 && v.x > 0 && v.x < 1 && v.y > 0 && v.y < top;
        };
        const Engine::Vector3 character = home.Find("Player")->GetTransform().Position();
        EXPECT_TRUE(inView(character, 0.45f)) << "the character, below the title and the play button";
        auto finish = level.GetComponentInChildren<Tarnfield::FinishArea>(true);
        ASSERT_TRUE(finish);
        // The finish, or on the longest levels the arena's first hundred metres: beyond, it is too small to
        // read on a phone anyway.
        Engine::Vector3 far = finish->FinishPosition();
        far.z = std::min(far.z, 100.0f);
        EXPECT_TRUE(inView(far, 1.0f)) << "the arena up to the finish";
        auto shop = level.GetComponentInChildren<Tarnfield::Shop::Shop>(true);
        ASSERT_TRUE(shop);
        EXPECT_TRUE(inView(shop->GetTransform().Position(), 1.0f)) << "the shop pad";
        Engine::Transform* group = level.GetTransform().Find("ActionMode/EnemyGroup-1");
        ASSERT_NE(group, nullptr);
        EXPECT_TRUE(inView(group->Position(), 1.0f)) << "the first enemy group's zone";
        const Engine::Vector3 back = camera->GetTransform().Position() - character;
        EXPECT_GT(back.y, 18.0f) << "well above the character";

        // Into play: the character is back at the origin and the camera takes up the rig's offset.
        const Engine::Vector3 rig =
            home.Find("CameraRig/GameCam")->GetComponent<Engine::CameraFollow>()->followOffset;
        Engine::Vector3 at = home.Find("Canvas/HomeUI/ActionButton")->GetTransform().Position();
        Engine::Pointer::Feed(true, {at.x, at.y});
        home.Step(Step);
        Engine::Pointer::Feed(false, {at.x, at.y});
        home.Step(Step);
        auto action = level.GetComponentInChildren<Brackwater::Manager::ActionMode>(true);
        ASSERT_TRUE(home.RunUntil([&] { return action->IsActive(); }, 1.0f, 50));
        home.Run(1.0f, 50);
        for (const auto& anchor : anchors)
            EXPECT_TRUE(anchor->IsRiding());
        const Engine::Vector3 offset =
            camera->GetTransform().Position() - home.Find("Player")->GetTransform().Position();
        EXPECT_NEAR(offset.x, rig.x, 0.3f);
        EXPECT_NEAR(offset.y, rig.y, 0.3f);
        EXPECT_NEAR(offset.z, rig.z, 0.3f);
        EXPECT_EQ(home.CountLogged(Engine::LogLevel::Error, ""), 0) << home.Dump(Engine::LogLevel::Error);
    }
}

// The shipped figures are posed from what the game sets: the character's legs swing while it walks, and
// a killed enemy ends as a ragdoll lying on the ground.
TEST_F(ShippedPlay, TheCharacterSwingsItsLegsWalkingAndAKilledEnemyLiesDown) {
    Start();
    Play();
    Engine::Transform& leg = scene.Find("Player/Body/LeftLeg")->GetTransform();
    float widest = 0;
    for (int i = 0; i < 50; ++i) {
        Drag({0.0f, 1.0f});
        widest = std::max(widest, Engine::Math::Angle(leg.LocalRotation(), Engine::QuaternionIdentity));
    }
    Lift();
    EXPECT_GT(widest, 10.0f);

    std::vector<EnemyBase*> group = FirstGroup();
    ASSERT_FALSE(group.empty());
    group[0]->TakeDamage(1000);
    scene.Run(1.5f, 50);
    // Its figure has turned into the ragdoll of its limbs, which has fallen onto the level's floor.
    Engine::Transform* ragdoll = group[0]->GetTransform().Find("Ragdoll");
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_TRUE(ragdoll->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(group[0]->GetTransform().Find("Model")->GetSceneObject().ActiveSelf());
    const float floor = group[0]->InitPosition().y;
    for (const char* limb : {"Head", "Torso"}) {
        const float height = ragdoll->Find(limb)->Position().y - floor;
        EXPECT_LT(height, 0.9f) << limb << " lying on the floor";
        EXPECT_GT(height, 0.0f) << limb << " not under it";
    }
    EXPECT_EQ(scene.CountLogged(Engine::LogLevel::Warning, "FigurePose"), 0)
        << scene.Dump(Engine::LogLevel::Warning);
}

// The shipped wheel: a finger held still on the joystick opens it under the finger with the game slowed
// to a fifth, the wheel shows the owned weapons in the order of the list, and lifting on the knife's button
// puts the pistol away and the knife in hand.
TEST_F(ShippedPlay, HoldingStillOpensTheWheelAndLiftingOnTheKnifeEquipsIt) {
    Start();
    auto menu = Engine::RadialMenu::Find("WeaponMenu");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->ButtonKey(0), "pistol");
    EXPECT_EQ(menu->ButtonKey(1), "knife");
    EXPECT_FALSE(menu->ButtonSelectable(0)) << "the weapon in hand";
    EXPECT_TRUE(menu->ButtonSelectable(1));
    EXPECT_EQ(menu->ButtonText(0), "30") << "the pistol's rounds";

    ChooseOnWheel(1);
    EXPECT_TRUE(scene.Find("Player/Knife")->ActiveSelf());
    EXPECT_FALSE(scene.Find("Player/Pistol")->ActiveSelf());
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(scene.CountLogged(Engine::LogLevel::Error, ""), 0) << scene.Dump(Engine::LogLevel::Error);
}

// Every weapon the character carries works from the shipped content: with all of them owned, each one
// chosen on the wheel comes into hand and destroys a barrel put within its reach, each firearm with its
// own bullets and muzzle flash. The second level stays in its shop mode, so its enemies are not out.
TEST_F(ShippedPlay, EveryWeaponChosenOnTheWheelDestroysABarrelInItsReach) {
    struct Case {
        const char* weapon;
        const char* key;
        int slot; // its place in the wheel's list
        float distance;
    };
    const Case cases[] = {{"Rifle", "rifle", 2, 6},   {"Shotgun", "shotgun", 3, 4},
                          {"Sniper", "sniper", 4, 6}, {"MachineGun", "machinegun", 5, 6},
                          {"Pistol", "pistol", 0, 5}, {"Knife", "knife", 1, 1.6f}};
    for (const Case& c : cases)
        scene.Prefs().SetInt(c.key, 1);
    scene.Prefs().SetInt(Brackwater::Manager::PrefsManager::LevelIndexKey, 1);
    Start();
    ASSERT_EQ((*Brackwater::Manager::LevelManager::CurrentLevel)->GetSceneObject().Name(), "Level-2");
    auto barrelTemplate = loader.LoadTemplate("Barrel");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.weapon);
        ChooseOnWheel(c.slot);
        ASSERT_TRUE(scene.Find(std::string("Player/") + c.weapon)->ActiveSelf());
        auto firearm =
            scene.Find(std::string("Player/") + c.weapon)->GetComponent<Tarnfield::FirearmWeaponBase>();
        const int32_t before = firearm ? firearm->Ammo() : 0;

        // Behind the character, away from the arena's enemies; the character turns to it.
        Engine::SceneObject& barrel =
            scene.Instantiate(*barrelTemplate, PlayerPosition() + Engine::Vector3(0, 0, -c.distance));
        auto target = barrel.GetComponent<Tarnfield::Damageable::DamageableBase>();
        ASSERT_TRUE(target);
        scene.Step(Step); // its health is set on its first frame
        bool flashed = false;
        ASSERT_TRUE(scene.RunUntil(
            [&] {
                if (auto flash = scene.Find(std::string("Player/") + c.weapon + "/Muzzle/Flash"))
                    flashed |= flash->GetComponent<Engine::ParticleSystem>()->IsPlaying();
                return target->Health() <= 0;
            },
            5.0f, 50))
            << "health left " << target->Health();
        EXPECT_TRUE(barrel.GetTransform()
                        .Find("ExplosionFx")
                        ->GetSceneObject()
                        .GetComponent<Engine::ParticleSystem>()
                        ->IsPlaying())
            << "it blew up";
        if (firearm) {
            EXPECT_LT(firearm->Ammo(), before) << "rounds spent";
            EXPECT_TRUE(flashed);
        }
        scene.Run(1.0f, 50); // the blast and its smoke pass
    }
    EXPECT_EQ(scene.CountLogged(Engine::LogLevel::Error, ""), 0) << scene.Dump(Engine::LogLevel::Error);
}

namespace {

// The shipped game played by a finger: the play button, then the joystick along the level's navigation
// mesh to the nearest living enemy until the auto-aim has it in reach, and to the finish once it opens.
class ShippedRoad : public ShippedPlay {
protected:
    // Analytics written to a file, as the game writes them.
    void SetUp() override { previous = Engine::Analytics::Install(&analytics); }
    void TearDown() override { Engine::Analytics::Install(previous); }

    std::vector<std::string> Progression() {
        std::vector<std::string> out;
        std::ifstream in(scene.DataFolder() / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            auto event = nlohmann::json::parse(line);
            out.push_back(event["status"].get<std::string>() + " " + event["name"].get<std::string>());
        }
        return out;
    }

    Brackwater::Level& Current() { return **Brackwater::Manager::LevelManager::CurrentLevel; }

    std::vector<EnemyBase*> LivingEnemies() {
        std::vector<EnemyBase*> out;
        for (const Engine::Ref<EnemyBase>& enemy : Current().GetComponentsInChildren<EnemyBase>(true))
            if (!enemy->IsDead()) out.push_back(enemy.Get());
        return out;
    }

    // One frame of the finger: toward `goal` along the mesh, or lifted when `stop` says the character is
    // where it should be.
    void Steer(const Engine::Vector3& goal, bool stop) {
        if (stop) {
            if (fingerDown)
                Lift();
            else
                scene.Step(Step);
            return;
        }
        auto* navigation = scene.FindSystem<Engine::NavigationSystem>();
        Engine::Vector3 from = PlayerPosition(), next = goal;
        Engine::Vector3 onMesh;
        std::vector<Engine::Vector3> corners;
        if (navigation && navigation->SamplePosition(from, 1.0f, onMesh) &&
            navigation->CalculatePath(onMesh, goal, corners) && corners.size() > 1)
            next = corners[1];
        const Engine::Vector3 to = next - from;
        Drag({to.x, to.z});
    }

    // Plays the current level until it is stopped, or `seconds` of game pass; true when it was won.
    bool PlayLevel(float seconds) {
        for (float t = 0; t < seconds; t += Step) {
            if (!Brackwater::Manager::GameManager::IsPlaying()) break;
            const std::vector<EnemyBase*> enemies = LivingEnemies();
            if (!enemies.empty()) {
                const Engine::Vector3 here = PlayerPosition();
                EnemyBase* nearest = *std::min_element(enemies.begin(), enemies.end(), [&](auto* a, auto* b) {
                    return glm::distance(a->GetTransform().Position(), here) <
                           glm::distance(b->GetTransform().Position(), here);
                });
                const Engine::Vector3 at = nearest->GetTransform().Position();
                Steer(at, glm::distance(at, here) < 5.0f);
            } else if (auto finish = Current().GetComponentInChildren<Tarnfield::FinishArea>()) {
                Steer(finish->FinishPosition(), false);
            } else {
                scene.Step(Step);
            }
        }
        if (fingerDown) Lift();
        return scene.Find("Canvas/LevelCompletedUI")->ActiveSelf();
    }

    Engine::AnalyticsClient analytics{scene.DataFolder()};
    Engine::AnalyticsClient* previous = nullptr;
};

} // namespace

TEST_F(ShippedRoad, TheFirstLevelIsWonByTheFingerAndTheSecondIsBuilt) {
    Start();
    EXPECT_TRUE(scene.Find("Canvas/HomeUI")->ActiveSelf());
    EXPECT_EQ(scene.Find("Canvas/GameUI/LevelText/Label")->GetComponent<Engine::Text>()->text, "Level 1");
    Play();
    EXPECT_FALSE(scene.Find("Canvas/HomeUI")->ActiveSelf());
    EXPECT_FALSE(scene.Find("Canvas/GameUI/LevelText")->ActiveSelf()) << "no level label in play";

    ASSERT_TRUE(PlayLevel(120.0f)) << "stuck at " << PlayerPosition().x << ", " << PlayerPosition().z
                                   << " with " << LivingEnemies().size() << " enemies left";
    // The fade covers the screen for two seconds, then the next level is built behind it.
    ASSERT_TRUE(scene.RunUntil([&] { return Current().GetSceneObject().Name() == "Level-2"; }, 3.0f, 50));
    scene.Run(1.0f, 50);
    EXPECT_EQ(scene.Prefs().GetInt(Brackwater::Manager::PrefsManager::LevelIndexKey, -1), 1);
    EXPECT_TRUE(scene.Find("Canvas/HomeUI")->ActiveSelf()) << "the next level opens at home";
    EXPECT_EQ(scene.Find("Canvas/GameUI/LevelText/Label")->GetComponent<Engine::Text>()->text, "Level 2");
    EXPECT_EQ(Progression(),
              (std::vector<std::string>{"start Level-1", "complete Level-1", "start Level-2"}));
    EXPECT_EQ(scene.CountLogged(Engine::LogLevel::Error, ""), 0) << scene.Dump(Engine::LogLevel::Error);
}

// The completion screen sums up the level just won: the coins picked up in it (not those brought from
// earlier runs) and every enemy killed; the next level starts its own count.
TEST_F(ShippedRoad, TheCompletionScreenShowsTheLevelsCoinsAndKills) {
    scene.Prefs().SetInt(Tarnfield::EconomyController::CoinKey, 20);
    Start();
    auto* wallet = Player().GetComponent<Tarnfield::EconomyController>().Get();
    ASSERT_EQ(wallet->CoinCount(), 20);
    const size_t enemies = LivingEnemies().size();
    ASSERT_GT(enemies, 0u);
    auto label = [&](const char* name) {
        return scene.Find(std::string("Canvas/LevelCompletedUI/Summary/") + name)
            ->GetComponent<Engine::Text>()
            ->text;
    };
    Play();
    ASSERT_TRUE(PlayLevel(120.0f));
    EXPECT_EQ(label("Kills"), std::to_string(enemies));
    EXPECT_EQ(label("Coins"), std::to_string(wallet->CoinCount() - 20));
    // Coins still flying home during the run-out count, and the label follows them.
    scene.Run(1.5f, 50);
    ASSERT_TRUE(scene.Find("Canvas/LevelCompletedUI")->ActiveSelf());
    EXPECT_EQ(label("Coins"), std::to_string(wallet->CoinCount() - 20));
    EXPECT_GT(wallet->CoinCount(), 20) << "the level's enemies dropped coins";

    ASSERT_TRUE(scene.RunUntil([&] { return Current().GetSceneObject().Name() == "Level-2"; }, 3.0f, 50));
    EXPECT_EQ(label("Coins"), "0");
    EXPECT_EQ(label("Kills"), "0");
}

// With the pistol's rounds spent in an earlier run, walking into the first group is death; the failure
// screen's restart builds the first level again, on the mesh of its first bake.
TEST_F(ShippedRoad, ADeathShowsTheFailureScreenAndRestartBuildsTheLevelAgain) {
    scene.Prefs().SetInt("pistolammo", 0);
    Start();
    Play();
    EXPECT_FALSE(PlayLevel(60.0f));
    ASSERT_TRUE(scene.Find("Canvas/LevelFailedUI")->ActiveSelf());
    scene.Run(1.0f, 50);
    const auto& navigation = scene.GetSystem<Engine::NavigationSystem>();
    const unsigned bakes = navigation.BakeCount();

    Tap("Canvas/LevelFailedUI/RestartButton");
    ASSERT_TRUE(scene.RunUntil([&] { return !scene.Find("Canvas/LevelFailedUI")->ActiveSelf(); }, 1.0f, 50))
        << "the level is built again behind the fade";
    EXPECT_EQ(Current().GetSceneObject().Name(), "Level-1");
    EXPECT_TRUE(navigation.HasMesh());
    EXPECT_EQ(navigation.BakeCount(), bakes) << "the same level's mesh is rebuilt from its kept bake";
    EXPECT_EQ(LivingEnemies().size(), 4u) << "a fresh copy";
    EXPECT_TRUE(scene.Find("Canvas/HomeUI")->ActiveSelf());
    EXPECT_EQ(Progression(), (std::vector<std::string>{"start Level-1", "fail Level-1", "start Level-1"}));
}

// The wheel hint pulses on the first level of a first run, and stays away once the wheel has been used in
// an earlier run: the hint hears the very first level load.
TEST_F(ShippedPlay, TheWheelHintPulsesOnAFirstRun) {
    Start();
    scene.Run(0.25f, 50);
    Engine::SceneObject& hint = *scene.Find("Canvas/WeaponMenuHint");
    EXPECT_TRUE(hint.ActiveSelf());
    EXPECT_GT(hint.GetTransform().LocalScale().x, 1.01f) << "pulsing";
}

TEST_F(ShippedPlay, TheWheelHintStaysAwayOnceTheWheelWasUsed) {
    scene.Prefs().SetInt("com.brackwater.menututorial1", 1);
    Start();
    EXPECT_FALSE(scene.Find("Canvas/WeaponMenuHint")->ActiveSelf());
}

// The drag hint's hand travels its path over the joystick until the finger first touches the joystick.
TEST_F(ShippedPlay, TheDragHintMovesUntilTheJoystickIsTouched) {
    Start();
    Engine::Transform& hand = scene.Find("Canvas/GameUI/DragHint/Hand")->GetTransform();
    std::vector<Engine::Vector3> seen;
    for (int i = 0; i < 4; ++i) {
        scene.Run(0.4f, 50);
        seen.push_back(hand.LocalPosition());
    }
    EXPECT_GT(glm::distance(seen.front(), seen.back()) + glm::distance(seen[1], seen[2]), 50.0f)
        << "it moves";
    Drag({0.0f, 1.0f});
    Lift();
    EXPECT_FALSE(scene.Find("Canvas/GameUI/DragHint")->ActiveSelf()) << "gone at the first touch";
}

// The scene's coin fly effect sends a burst from the character onto the coin counter's icon, and the icons
// go back to their pool when it is over.
TEST_F(ShippedPlay, ACoinBurstFromTheCharacterFliesOntoTheCoinCounter) {
    Start();
    auto fly = Brackwater::Utility::MoneyFly::Instance();
    ASSERT_TRUE(fly);
    auto* target = scene.Find("Canvas/GameUI/Coins/Icon")->GetComponent<Engine::RectTransform>().Get();
    ASSERT_NE(target, nullptr);
    const Engine::Vector2 end(target->WorldCenter());
    auto flying = [] {
        std::vector<Engine::RectTransform*> out;
        for (auto& copy : Brackwater::Manager::ObjectPooler::Instance()->Copies("moneyUI"))
            if (copy->GetSceneObject().ActiveInHierarchy())
                out.push_back(copy->GetSceneObject().GetComponent<Engine::RectTransform>().Get());
        return out;
    };
    fly->Spawn(PlayerPosition());
    ASSERT_EQ(flying().size(), 5u);
    scene.Run(0.68f, 50);
    ASSERT_EQ(flying().size(), 5u);
    for (auto* icon : flying())
        EXPECT_LT(glm::distance(Engine::Vector2(icon->WorldCenter()), end), 2.0f);
    scene.Run(0.1f, 50);
    EXPECT_TRUE(flying().empty());
    EXPECT_EQ(scene.CountLogged(Engine::LogLevel::Error, ""), 0) << scene.Dump(Engine::LogLevel::Error);
}
