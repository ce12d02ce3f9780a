// The shipped character and enemies as a player sees them: an idle character keeps its facing, the weapon
// sits in the hand in every pose, chasing enemies stop at the player's edge and still hurt it, each hit
// taken shakes the camera of play, and a killed enemy's ragdoll darkens while the others keep their colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Brackwater/Manager/ActionMode.h"
#include "Brackwater/Manager/PrefsManager.h"
#include "Brackwater/RegisterTypes.h"
#include "Engine/Cameras/CameraNoise.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Transform.h"
#include "Engine/Input/Pointer.h"
#include "Engine/Math/Math.h"
#include "Engine/Navigation/NavAgent.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Registry/EngineTypes.h"
#include "Engine/Render/MeshRenderer.h"
#include "Harness/TestScene.h"
#include "Tarnfield/Damageable/Enemy/EnemyBase.h"
#include "Tarnfield/Damageable/Enemy/PlayerDetector.h"
#include "Tarnfield/FirearmWeaponBase.h"
#include "Tarnfield/Player/FireController.h"
#include "Tarnfield/Player/PlayerHealthController.h"
#include "Tarnfield/RegisterTypes.h"

namespace {

using Engine::Vector3;
using Tarnfield::Damageable::Enemy::EnemyBase;

constexpr float Frame = 1.0f / 60.0f;
const char* const Weapons[] = {"Knife", "Pistol", "Rifle", "Shotgun", "Sniper", "MachineGun"};

bool Near(const Engine::Color& a, const Engine::Color& b) {
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
           std::abs(a.a - b.a) < 1e-4f;
}

float Flat(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

class ShippedCharacter : public ::testing::Test {
protected:
    const Engine::Vector2 touchPoint{540.0f, 500.0f};

    ShippedCharacter() {
        Engine::RegisterEngineTypes();
        Brackwater::RegisterTypes();
        Tarnfield::RegisterTypes();
        Engine::Screen::SetSize(1080, 1920);
    }

    // The shipped scene on the level of `levelIndex`, through the play button into the action mode.
    void Play(int levelIndex = 0) {
        scene.reset();
        scene.emplace();
        scene->Prefs().SetInt(Brackwater::Manager::PrefsManager::LevelIndexKey, levelIndex);
        scene->Load(*loader.LoadScene("scene.json"));
        scene->Step(Frame);
        scene->Run(1.3f); // the level's fade clears
        const Vector3 at = scene->Find("Canvas/HomeUI/ActionButton")->GetTransform().Position();
        Engine::Pointer::Feed(true, {at.x, at.y});
        scene->Step(Frame);
        Engine::Pointer::Feed(false, {at.x, at.y});
        scene->Step(Frame);
        auto action = scene->FindFirst<Brackwater::Manager::ActionMode>();
        ASSERT_TRUE(scene->RunUntil([&] { return action->IsActive(); }, 1.0f));
        scene->Run(0.7f);
    }

    // A finger put down, dragged toward `direction` (screen x right, y up) to full deflection and held
    // for `seconds`, then lifted.
    void Walk(Engine::Vector2 direction, float seconds) {
        Engine::Pointer::Feed(true, touchPoint);
        scene->Step(Frame);
        const Engine::Vector2 at = touchPoint + direction * (300.0f / glm::length(direction));
        for (float t = 0; t < seconds; t += Frame) {
            Engine::Pointer::Feed(true, at);
            scene->Step(Frame);
        }
        Engine::Pointer::Feed(false, at);
        scene->Step(Frame);
    }

    Engine::SceneObject& Player() { return *scene->Find("Player"); }
    Engine::Transform& PlayerTransform() { return Player().GetTransform(); }
    Tarnfield::Player::FireController& Fire() {
        return *Player().GetComponent<Tarnfield::Player::FireController>();
    }
    Tarnfield::Player::PlayerHealthController& Health() {
        return *Player().GetComponent<Tarnfield::Player::PlayerHealthController>();
    }
    Engine::CameraNoise& GameCamNoise() {
        return *scene->Find("CameraRig/GameCam")->GetComponent<Engine::CameraNoise>();
    }

    // The enemies copied under the group of that name in the loaded level.
    std::vector<EnemyBase*> Group(const std::string& name) {
        std::vector<EnemyBase*> out;
        for (const Engine::Ref<EnemyBase>& enemy : scene->FindAll<EnemyBase>())
            if (enemy->GetTransform().Parent() &&
                enemy->GetTransform().Parent()->GetSceneObject().Name() == name)
                out.push_back(enemy.Get());
        return out;
    }

    // The character cannot shoot back: every firearm is empty (the knife stays out of reach).
    void Disarm() {
        for (const char* weapon : Weapons)
            if (auto firearm = scene->Find(std::string("Player/") + weapon)
                                   ->GetComponent<Tarnfield::FirearmWeaponBase>())
                firearm->SetAmmo(0);
    }

    // The group's detector reports the player, as the player walking into it would.
    void Wake(const std::string& group) {
        for (EnemyBase* enemy : Group(group))
            if (auto detector = enemy->GetComponentInParent<Tarnfield::Damageable::Enemy::PlayerDetector>()) {
                detector->OnPlayerDetected.Raise(PlayerTransform());
                detector->Deactivate();
                return;
            }
    }

    // The end of the right arm's shape, where its hand is.
    Vector3 RightHand() {
        Engine::Transform& arm = scene->Find("Player/Body/RightArm")->GetTransform();
        const Vector3 shape = arm.Find("Shape")->LocalPosition();
        return arm.TransformPoint(shape * 2.0f);
    }
    // Where a weapon is held: its grip, or for a blade its own origin.
    Vector3 Held(const char* weapon) {
        Engine::Transform& root = scene->Find(std::string("Player/") + weapon)->GetTransform();
        Engine::Transform* grip = root.Find("Grip");
        return grip ? grip->Position() : root.Position();
    }

    Engine::ContentLoader loader{TARNFIELD_CONTENT_DIR};
    // A fresh scene for each level played.
    std::optional<Testing::TestScene> scene;
};

// After scraping along a wall the character stands still: nothing turns it while no target is in reach.
TEST_F(ShippedCharacter, AnIdleCharacterKeepsItsFacingAfterScrapingAlongAWall) {
    Play();
    const struct {
        const char* name;
        Engine::Vector2 direction;
    } cases[] = {{"back wall, to the right", {100, -300}},
                 {"side wall, toward the back", {300, -100}},
                 {"other side wall, toward the back", {-300, -100}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Walk(c.direction, 4.0f);
        scene->Run(0.3f); // the last turns toward the joystick end
        const Engine::Quaternion facing = PlayerTransform().Rotation();
        float turned = 0;
        for (int frame = 0; frame < 300; ++frame) {
            scene->Step(Frame);
            ASSERT_FALSE(Fire().IsFiring()) << "nothing in reach at frame " << frame;
            turned = std::max(turned, Engine::Math::Angle(PlayerTransform().Rotation(), facing));
        }
        EXPECT_LT(turned, 0.01f) << "degrees turned over 5 s standing still";
    }
}

// Every weapon sits in the right hand standing, walking and firing, and fires level along the facing at
// a height below the top of a barrel.
TEST_F(ShippedCharacter, TheWeaponSitsInTheHandInEveryPose) {
    Play();
    auto inHand = [&](const char* pose) {
        for (const char* weapon : Weapons)
            EXPECT_LT(Engine::Math::Distance(Held(weapon), RightHand()), 0.12f) << weapon << " " << pose;
    };
    scene->Run(0.5f);
    inHand("standing");

    Engine::Pointer::Feed(true, touchPoint);
    scene->Step(Frame);
    for (int frame = 0; frame < 90; ++frame) {
        Engine::Pointer::Feed(true, touchPoint + Engine::Vector2(300, 0));
        scene->Step(Frame);
        if (frame % 15 == 14) inHand("walking");
    }
    Engine::Pointer::Feed(false, touchPoint);
    scene->Run(0.5f);

    // A barrel in reach in front: the character fires at it.
    auto barrel = loader.LoadTemplate("Barrel");
    scene->Instantiate(*barrel, PlayerTransform().Position() + Vector3(0, 0, 5));
    ASSERT_TRUE(scene->RunUntil([&] { return Fire().IsFiring(); }, 1.0f));
    scene->Run(0.3f); // the arms come up
    ASSERT_TRUE(Fire().IsFiring());
    inHand("firing");
    const Vector3 facing = PlayerTransform().Forward();
    for (const char* weapon : Weapons) {
        Engine::Transform& root = scene->Find(std::string("Player/") + weapon)->GetTransform();
        EXPECT_GT(Engine::Math::Dot(root.Forward(), facing), 0.999f) << weapon << " points where it fires";
        if (Engine::Transform* muzzle = root.Find("Muzzle")) {
            EXPECT_GT(muzzle->Position().y, 0.9f) << weapon;
            EXPECT_LT(muzzle->Position().y, 1.2f) << weapon << " below a barrel's top";
        }
    }
}

// Chasing enemies of the shipped templates come to rest at the player's edge, outside its collider, yet
// close enough to touch it; their contact still takes health, and each hit shakes the camera of play.
TEST_F(ShippedCharacter, ChasingEnemiesStopAtThePlayersEdgeAndStillHurtIt) {
    const struct {
        const char* name;
        int level;
        const char* group;
    } cases[] = {{"two of the Enemy template", 0, "EnemyGroup-1"}, {"a Brute", 2, "EnemyGroup-3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Play(c.level);
        Disarm();
        const std::vector<EnemyBase*> enemies = Group(c.group);
        ASSERT_FALSE(enemies.empty());
        for (size_t i = 0; i < enemies.size(); ++i)
            enemies[i]->GetComponent<Engine::NavAgent>()->Warp(Vector3(-2.0f + 4.0f * i, 0, 6));
        Wake(c.group);

        const float playerRadius = Player().GetComponent<Engine::CapsuleCollider>()->radius;
        std::vector<float> closest(enemies.size(), std::numeric_limits<float>::infinity());
        const int32_t full = Health().Health();
        int hits = 0;
        float strongestShake = 0;
        for (int32_t last = full, frame = 0; frame < 3600 && hits < 3; ++frame, scene->Step(Frame)) {
            for (size_t i = 0; i < enemies.size(); ++i)
                closest[i] = std::min(
                    closest[i], Flat(enemies[i]->GetTransform().Position(), PlayerTransform().Position()));
            if (Health().Health() < last) {
                ++hits;
                last = Health().Health();
                strongestShake = std::max(strongestShake, GameCamNoise().amplitudeGain);
                EXPECT_FLOAT_EQ(GameCamNoise().amplitudeGain, Health().hitShakeAmplitude);
                EXPECT_FLOAT_EQ(GameCamNoise().frequencyGain, Health().hitShakeFrequency);
            }
        }
        EXPECT_EQ(hits, 3) << "the contact still hurts";
        EXPECT_EQ((full - Health().Health()) % enemies.front()->DamageAmount(), 0);
        EXPECT_GT(strongestShake, 0.0f);
        scene->Run(0.7f); // past the last shake; the invulnerability window holds the next hit off
        EXPECT_EQ(GameCamNoise().amplitudeGain, 0.0f) << "the shake is brief";

        for (size_t i = 0; i < enemies.size(); ++i) {
            // The body: the torso's capsule mesh is half as wide as its scale.
            const Engine::Transform& torso = *enemies[i]->GetTransform().Find("Model/Torso");
            const float bodyRadius = 0.5f * torso.LossyScale().x;
            const float reach = enemies[i]->GetComponent<Engine::CapsuleCollider>()->radius;
            EXPECT_GE(closest[i], playerRadius + bodyRadius - 0.02f)
                << "enemy " << i << " kept out of the player";
            EXPECT_LT(Flat(enemies[i]->GetTransform().Position(), PlayerTransform().Position()),
                      playerRadius + reach)
                << "enemy " << i << " in touch";
        }

        // The player walking into an enemy at rest pushes it back instead of walking through it.
        const Vector3 toward = enemies[0]->GetTransform().Position() - PlayerTransform().Position();
        Engine::Pointer::Feed(true, touchPoint);
        scene->Step(Frame);
        for (int frame = 0; frame < 60; ++frame) {
            Engine::Pointer::Feed(true,
                                  touchPoint + 300.0f * glm::normalize(Engine::Vector2(toward.x, toward.z)));
            scene->Step(Frame);
            closest[0] = std::min(closest[0],
                                  Flat(enemies[0]->GetTransform().Position(), PlayerTransform().Position()));
        }
        Engine::Pointer::Feed(false, touchPoint);
        scene->Step(Frame);
        const Engine::Transform& torso = *enemies[0]->GetTransform().Find("Model/Torso");
        EXPECT_GE(closest[0], playerRadius + 0.5f * torso.LossyScale().x - 0.02f)
            << "pushed, not walked through";
        EXPECT_LT(Flat(enemies[0]->GetTransform().Position(), PlayerTransform().Position()),
                  playerRadius + enemies[0]->GetComponent<Engine::CapsuleCollider>()->radius)
            << "still in touch";
    }
}

// A hit with the shake switched off in the data leaves the camera still.
TEST_F(ShippedCharacter, AHitWithTheShakeSwitchedOffLeavesTheCameraStill) {
    Play();
    Disarm();
    Health().shakeOnHit = false;
    const std::vector<EnemyBase*> enemies = Group("EnemyGroup-1");
    enemies[0]->GetComponent<Engine::NavAgent>()->Warp(Vector3(0, 0, 4));
    Wake("EnemyGroup-1");
    const int32_t full = Health().Health();
    ASSERT_TRUE(scene->RunUntil(
        [&] {
            EXPECT_EQ(GameCamNoise().amplitudeGain, 0.0f);
            return Health().Health() < full;
        },
        10.0f));
}

// The ragdoll that replaces a killed enemy's body shows the death fade; the other enemies, drawn with the
// same shared material, keep their colour.
TEST_F(ShippedCharacter, AKilledEnemysRagdollFadesToItsDeadColourWhileTheOthersKeepTheirs) {
    Play();
    const std::vector<EnemyBase*> enemies = Group("EnemyGroup-1");
    ASSERT_GE(enemies.size(), 2u);
    EnemyBase& killed = *enemies[0];
    EnemyBase& living = *enemies[1];
    auto torsoOf = [](EnemyBase& e, const char* body) -> Engine::MeshRenderer& {
        return *e.GetTransform()
                    .Find(std::string(body) + "/Torso")
                    ->GetSceneObject()
                    .GetComponent<Engine::MeshRenderer>();
    };
    const Engine::Color alive = torsoOf(living, "Model").SharedMaterial()->color;
    const auto shared = torsoOf(living, "Model").SharedMaterial();
    ASSERT_FALSE(Near(alive, killed.deadColor));

    killed.TakeDamage(killed.Health());
    scene->Step(Frame);
    EXPECT_FALSE(killed.GetTransform().Find("Model")->GetSceneObject().ActiveSelf())
        << "the ragdoll took over";
    ASSERT_TRUE(killed.GetTransform().Find("Ragdoll")->GetSceneObject().ActiveSelf());
    scene->Run(0.3f);
    const Engine::Color midway = torsoOf(killed, "Ragdoll").SharedMaterial()->color;
    EXPECT_FALSE(Near(midway, alive)) << "darkening";
    EXPECT_FALSE(Near(midway, killed.deadColor)) << "over time";
    scene->Run(0.3f);

    for (const char* part : {"Torso", "LeftArm/Shape", "RightArm/Shape"}) {
        SCOPED_TRACE(part);
        const auto& renderer = *killed.GetTransform()
                                    .Find(std::string("Ragdoll/") + part)
                                    ->GetSceneObject()
                                    .GetComponent<Engine::MeshRenderer>();
        EXPECT_TRUE(Near(renderer.SharedMaterial()->color, killed.deadColor));
        EXPECT_NE(renderer.SharedMaterial(), shared) << "its own copy";
    }
    EXPECT_EQ(torsoOf(living, "Model").SharedMaterial()->color, alive);
    EXPECT_EQ(torsoOf(living, "Ragdoll").SharedMaterial()->color, alive);
    EXPECT_EQ(shared->color, alive) << "the shared asset is unchanged";
}

} // namespace
