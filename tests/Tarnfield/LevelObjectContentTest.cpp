// The shipped enemy and level-object templates, read from the content folder and played on a floor with a
// navigation mesh: each copies cleanly, and each does in play what its tuned fields promise (enemies wake,
// chase, hurt and die to a few shots; barrels set each other off; the secret box opens its way; the boxes
// and coins are picked up).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Brackwater/Manager/GameManager.h"
#include "Brackwater/Manager/ObjectPooler.h"
#include "Brackwater/RegisterTypes.h"
#include "Brackwater/Utility/FieldOfView.h"
#include "Brackwater/Utility/HealthBar.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/Layers.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Navigation/NavTestLevels.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Registry/EngineTypes.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/ParticleSystem.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "Harness/TestScene.h"
#include "Tarnfield/Collectable/AmmoBox.h"
#include "Tarnfield/Collectable/Coin.h"
#include "Tarnfield/Collectable/HealBox.h"
#include "Tarnfield/Damageable/Enemy/BasicEnemy.h"
#include "Tarnfield/Damageable/Enemy/PlayerDetector.h"
#include "Tarnfield/Damageable/Explosive.h"
#include "Tarnfield/Damageable/SecretBox.h"
#include "Tarnfield/RegisterTypes.h"

using Brackwater::Manager::ObjectPooler;
using Engine::HapticKind;
using Engine::LogLevel;
using Engine::SceneObject;
using Engine::Vector3;
using NavTest::Flat;
using Tarnfield::Collectable::AmmoBox;
using Tarnfield::Collectable::Coin;
using Tarnfield::Collectable::HealBox;
using Tarnfield::Damageable::Explosive;
using Tarnfield::Damageable::SecretBox;
using Tarnfield::Damageable::Enemy::EnemyBase;

namespace {

constexpr float Frame = 1.0f / 60.0f;
// A frame of exactly one physics step.
constexpr float PhysicsStep = 0.02f;
// Bullet damage of the two weapons the enemy's health is tuned against.
constexpr int32_t PistolDamage = 10;
constexpr int32_t SniperDamage = 25;

// The player's side of every contact the level objects make, reduced to what the player's collectors read:
// a health box's and an ammunition box's worth on entry, an enemy's damage while it touches.
class Pickups : public Engine::Component {
public:
    int32_t healed = 0;
    int32_t ammo = 0;
    int32_t hurt = 0;
    void OnOverlapBegin(Engine::Collider& other) override {
        if (auto box = other.GetSceneObject().GetComponent<HealBox>(); box && box->Collect())
            healed += box->HealAmount();
        if (auto box = other.GetSceneObject().GetComponent<AmmoBox>(); box && box->Collect())
            ammo += box->AmmoAmount();
    }
    void OnOverlapStay(Engine::Collider& other) override {
        if (auto enemy = other.GetSceneObject().GetComponent<EnemyBase>()) hurt += enemy->DamageAmount();
    }
};

class LevelObjectContent : public ::testing::Test {
protected:
    static constexpr int CoinPoolSize = 30;

    void SetUp() override {
        Engine::RegisterEngineTypes();
        Brackwater::RegisterTypes();
        Tarnfield::RegisterTypes();

        Engine::Template pooler("Pooler");
        pooler.root.name = "Pooler";
        auto coin = loader.LoadTemplate<Brackwater::PoolObject>("Coin");
        pooler.root.Add<ObjectPooler>([coin](ObjectPooler& p, Engine::CopyContext&) {
            p.pools = {{"coin", coin, CoinPoolSize}};
        });
        scene.Instantiate(pooler);

        scene.Instantiate(*NavTest::Level("Floor", {{"Ground", -30, 30, -30, 30}}));
        EXPECT_TRUE(scene.GetSystem<Engine::NavigationSystem>().HasMesh());

        player = &scene.CreateObject("Player");
        player->SetTag("Player");
        player->SetLayer(Engine::Layers::NameToLayer("Player"));
        player->GetTransform().SetPosition(Far);
        auto& collider = player->AddComponent<Engine::SphereCollider>();
        collider.radius = 0.4f;
        collider.center = Vector3(0, 1, 0);
        auto& body = player->AddComponent<Engine::Rigidbody>();
        body.isKinematic = true;
        body.useGravity = false;
        pickups = &player->AddComponent<Pickups>();
    }

    SceneObject& Place(const std::string& name, Vector3 at) {
        return scene.Instantiate(*loader.LoadTemplate(name), at);
    }
    SceneObject& Child(SceneObject& root, const std::string& path) {
        Engine::Transform* found = root.GetTransform().Find(path);
        EXPECT_NE(found, nullptr) << path;
        return found->GetSceneObject();
    }
    void MovePlayer(Vector3 p) { player->GetTransform().SetPosition(p); }
    int Played(HapticKind kind) const {
        return static_cast<int>(std::count(scene.Haptics().begin(), scene.Haptics().end(), kind));
    }
    std::vector<Engine::Ref<Coin>> ActiveCoins() const {
        std::vector<Engine::Ref<Coin>> out;
        for (auto& copy : ObjectPooler::Instance()->Copies("coin"))
            if (copy->GetSceneObject().ActiveSelf()) out.push_back(copy.As<Coin>());
        return out;
    }
    void ExpectQuietLog() const {
        EXPECT_TRUE(scene.LogLines().empty()) << scene.Dump(LogLevel::Error) << scene.Dump(LogLevel::Warning);
    }

    static inline const Vector3 Far{25, 0, 25};
    Engine::ContentLoader loader{TARNFIELD_CONTENT_DIR};
    Testing::TestScene scene;
    SceneObject* player = nullptr;
    Pickups* pickups = nullptr;
};

} // namespace

// Each template copies on its own, with its references resolved and its companions present, and a second
// of play (patrols writing their animator, the barrel burning, the pool handing out coins) logs nothing.
TEST_F(LevelObjectContent, EveryTemplateCopiesAndPlaysWithoutALogLine) {
    const std::vector<std::string> names = {"Enemy",   "EnemyGroup", "Barrel", "SecretBox",
                                            "AmmoBox", "HealBox",    "Coin"};
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        SceneObject& copy = Place(names[i], Vector3(-24.0f + 8.0f * static_cast<float>(i), 0, -20));
        EXPECT_EQ(copy.Name(), names[i]);
    }
    scene.Run(1.0f);
    ExpectQuietLog();

    // The enemy's parts as its code looks them up.
    EnemyBase& enemy = *scene.Find("Enemy")->GetComponent<EnemyBase>();
    EXPECT_EQ(enemy.GetSceneObject().Layer(), Engine::Layers::NameToLayer("Enemy"));
    EXPECT_EQ(enemy.GetComponents<Engine::NavAgent>().size(), 1u);
    EXPECT_TRUE(enemy.IsPatrolling());
    EXPECT_EQ(enemy.GetComponentInChildren<Engine::Animator>()->CurrentStateName(), "Walk");
    auto& bar = *enemy.GetComponentInChildren<Brackwater::Utility::HealthBar>();
    EXPECT_TRUE(bar.IsActive());
    EXPECT_FLOAT_EQ(bar.fill->FillAmount(), 1.0f);
    EXPECT_EQ(bar.fill->type, Engine::ImageType::Filled);
    EXPECT_EQ(bar.text->text, "40");
    // Above the enemy in the world: a screen canvas there would spread the bar over the whole screen.
    Engine::Canvas& canvas = *bar.GetComponent<Engine::Canvas>();
    EXPECT_EQ(canvas.mode, Engine::CanvasMode::World);
    EXPECT_FALSE(canvas.IsRootScreenCanvas());

    // A coin from the pool is not collectable until it has landed.
    auto coin = ObjectPooler::Instance()->SpawnFromPool("coin", Vector3(0)).As<Coin>();
    ASSERT_TRUE(coin);
    EXPECT_FALSE(coin->Collider()->Enabled());
    EXPECT_TRUE(coin->Collider()->isTrigger);
    scene.Run(Coin::DropDuration + 0.1f);
    EXPECT_TRUE(coin->Collider()->Enabled());
}

// The group's detector wakes both of its enemies; they run the player down and hurt it by touch; each dies
// to the shots its health is tuned for, drops its coins and plays its death, and the animator never
// misses a parameter.
TEST_F(LevelObjectContent, AGroupWakesChasesAndDiesToAFewShots) {
    SceneObject& group = Place("EnemyGroup", Vector3(0, 0, 0));
    std::vector<EnemyBase*> enemies;
    for (const char* name : {"Enemy-1", "Enemy-2"})
        enemies.push_back(Child(group, name).GetComponent<EnemyBase>().Get());
    scene.Run(1.0f);
    for (EnemyBase* e : enemies)
        ASSERT_TRUE(e->IsPatrolling());

    MovePlayer(Vector3(0, 0, 5));
    scene.Step(Frame);
    scene.Step(Frame);
    for (EnemyBase* e : enemies) {
        EXPECT_TRUE(e->IsChasing());
        EXPECT_FLOAT_EQ(e->GetComponent<Engine::NavAgent>()->speed, e->runSpeed);
        EXPECT_EQ(e->GetComponentInChildren<Engine::Animator>()->CurrentStateName(), "Run");
    }
    EXPECT_EQ(Played(HapticKind::Warning), 1);

    // The player backs off; both follow it out of the zone and reach it.
    MovePlayer(Vector3(0, 0, 12));
    const Vector3 target = player->GetTransform().Position();
    EXPECT_TRUE(scene.RunUntil(
        [&] {
            return std::all_of(enemies.begin(), enemies.end(), [&](EnemyBase* e) {
                return Flat(e->GetTransform().Position(), target) < 1.0f;
            });
        },
        6.0f));
    scene.Run(0.1f);
    EXPECT_GT(pickups->hurt, 0) << "a touching enemy hurts through its trigger";
    EXPECT_EQ(pickups->hurt % 10, 0) << "10 a touch";

    struct Weapon {
        int32_t damage;
        int shotsToKill;
    };
    const Weapon weapons[] = {{PistolDamage, 4}, {SniperDamage, 2}};
    for (size_t i = 0; i < enemies.size(); ++i) {
        EnemyBase& enemy = *enemies[i];
        SCOPED_TRACE(enemy.GetSceneObject().Name());
        for (int shot = 1; shot < weapons[i].shotsToKill; ++shot)
            enemy.TakeDamage(weapons[i].damage);
        EXPECT_FALSE(enemy.IsDead());
        enemy.TakeDamage(weapons[i].damage);
        EXPECT_TRUE(enemy.IsDead());
    }
    EXPECT_EQ(ActiveCoins().size(), 10u) << "5 coins each";
    scene.Run(1.0f);
    for (EnemyBase* e : enemies) {
        EXPECT_FALSE(Child(e->GetSceneObject(), "Model").ActiveSelf())
            << "its ragdoll stands in for the body";
        EXPECT_TRUE(Child(e->GetSceneObject(), "Ragdoll").ActiveSelf());
        EXPECT_FALSE(e->GetComponentInChildren<Brackwater::Utility::HealthBar>(true)->IsActive());
        EXPECT_FALSE(e->GetComponent<Engine::NavAgent>()->Enabled());
    }
    ExpectQuietLog();
}

// Each enemy's view cone lies on the ground ahead of it and turns to its detected material while the
// player stands in it during play. Killed, the enemy's cone goes out and its figure turns into a ragdoll
// of the same limbs, posed as the figure was: the limbs fly off together, fall onto the floor near where
// it stood, thrown away from the shooter, and are gone two seconds after the death.
TEST_F(LevelObjectContent, AnEnemySeesThePlayerInItsConeAndDiesIntoARagdoll) {
    const char* limbs[] = {"Torso", "Head", "LeftArm", "RightArm", "LeftLeg", "RightLeg"};
    for (const char* name : {"Enemy", "Brute"}) {
        SCOPED_TRACE(name);
        const Vector3 at(-10, 0, 10);
        SceneObject& enemy = Place(name, at);
        Brackwater::Manager::GameManager::SetIsPlaying(true);
        SceneObject& cone = Child(enemy, "ViewCone");
        auto material = [&] { return cone.GetComponent<Engine::MeshRenderer>()->SharedMaterial()->Name(); };
        scene.Step(PhysicsStep);
        // This player's sphere sits 1 up; lowered to the cone's height, where the character's capsule
        // reaches down to the floor.
        MovePlayer(enemy.GetTransform().TransformPoint(Vector3(0, 0, 2.5f)) - Vector3(0, 0.75f, 0));
        scene.Step(PhysicsStep);
        EXPECT_EQ(material(), "ViewConeDetectedMaterial");
        // Flat on the ground, opening ahead of the enemy.
        const auto& mesh = cone.GetComponent<Brackwater::Utility::FieldOfView>()->ConeMesh();
        ASSERT_GT(mesh.VertexCount(), 2);
        const Vector3 middle = cone.GetTransform().TransformPoint(mesh.Vertices()[mesh.VertexCount() / 2]);
        EXPECT_GT(Engine::Math::Dot(middle - enemy.GetTransform().Position(), enemy.GetTransform().Forward()),
                  1.0f);
        EXPECT_LT(cone.GetTransform().Position().y, 0.5f);
        MovePlayer(Far);
        scene.Step(PhysicsStep);
        EXPECT_EQ(material(), "ViewConeMaterial");

        SceneObject& model = Child(enemy, "Model");
        SceneObject& ragdoll = Child(enemy, "Ragdoll");
        EXPECT_FALSE(ragdoll.ActiveSelf());
        std::vector<Vector3> posed;
        for (const char* limb : limbs)
            posed.push_back(Child(model, limb).GetTransform().Position());
        enemy.GetComponent<EnemyBase>()->TakeDamage(1000);
        EXPECT_FALSE(model.ActiveSelf());
        EXPECT_TRUE(ragdoll.ActiveSelf());
        EXPECT_FALSE(cone.ActiveSelf());
        for (size_t i = 0; i < posed.size(); ++i)
            EXPECT_TRUE(Engine::Math::Approximately(Child(ragdoll, limbs[i]).GetTransform().Position(),
                                                    posed[i], 1e-4f))
                << limbs[i];

        scene.Run(1.6f);
        EXPECT_TRUE(ragdoll.ActiveSelf());
        // Thrown away from the player (the shooter), who stands at Far.
        Vector3 fell = Child(ragdoll, "Torso").GetTransform().Position() - at;
        Vector3 away = at - Far;
        fell.y = away.y = 0;
        EXPECT_GT(Engine::Math::Dot(fell, away), 0.0f) << "the body falls away from the shot";
        for (const char* limb : limbs) {
            const Vector3 p = Child(ragdoll, limb).GetTransform().Position();
            EXPECT_LT(p.y, 0.9f) << limb << " lies on the floor";
            EXPECT_GT(p.y, 0.0f) << limb << " and not under it";
            EXPECT_LT(Flat(p, at), 4.0f) << limb << " near where the enemy fell";
        }
        scene.Run(0.5f);
        EXPECT_FALSE(ragdoll.ActiveSelf());
        ExpectQuietLog();
        Brackwater::Manager::GameManager::SetIsPlaying(false);
        enemy.Destroy();
        scene.Step(Frame);
    }
}

// A shot barrel takes its neighbour within its radius with it, and only that one; the blast is seen
// (burning stops, the explosion plays, the barrel's body goes) and kills an enemy standing by. It searches
// the layers of what it can hurt, enemies and other barrels and boxes; the player is none of those.
TEST_F(LevelObjectContent, BarrelsExplodeAsAChainWithinTheirRadius) {
    SceneObject& first = Place("Barrel", Vector3(10, 0, -10));
    EXPECT_EQ(first.GetComponent<Explosive>()->targetLayer.bits,
              Engine::LayerMask::GetMask({"Enemy", "Target"}).bits);
    SceneObject& second = Place("Barrel", Vector3(13, 0, -10));
    SceneObject& apart = Place("Barrel", Vector3(19, 0, -10));
    SceneObject& enemy = Place("Enemy", Vector3(10, 0, -7));
    scene.Run(0.5f);
    auto fx = [&](SceneObject& barrel, const char* name) -> Engine::ParticleSystem& {
        return *Child(barrel, name).GetComponent<Engine::ParticleSystem>();
    };
    for (SceneObject* b : {&first, &second, &apart}) {
        EXPECT_TRUE(fx(*b, "BurnFx").IsPlaying());
        EXPECT_FALSE(fx(*b, "ExplosionFx").IsPlaying());
    }

    Explosive& shot = *first.GetComponent<Explosive>();
    shot.TakeDamage(PistolDamage);
    EXPECT_FALSE(shot.HasExploded()) << "two pistol shots";
    shot.TakeDamage(PistolDamage);

    for (SceneObject* b : {&first, &second}) {
        EXPECT_TRUE(b->GetComponent<Explosive>()->HasExploded());
        EXPECT_FALSE(Child(*b, "Body").ActiveSelf());
        EXPECT_FALSE(fx(*b, "BurnFx").IsEmitting());
        EXPECT_TRUE(fx(*b, "ExplosionFx").IsPlaying());
    }
    EXPECT_FALSE(apart.GetComponent<Explosive>()->HasExploded()) << "6 units away, out of every radius";
    EXPECT_TRUE(fx(apart, "BurnFx").IsPlaying());
    EXPECT_EQ(Played(HapticKind::HeavyImpact), 2);
    EXPECT_TRUE(enemy.GetComponent<EnemyBase>()->IsDead()) << "a blast outweighs an enemy's health";

    scene.Run(0.5f);
    EXPECT_GT(fx(first, "ExplosionFx").ParticleCount(), 0);
    ExpectQuietLog();
}

// Three pistol shots break the box: its obstacle goes, its pieces fall apart onto the floor and its coins
// drop from the pool.
TEST_F(LevelObjectContent, ASecretBoxBreaksIntoItsPiecesAndOpensTheWay) {
    // The box's origin is its centre, where the push that scatters the pieces starts: it stands 0.6 up.
    SceneObject& box = Place("SecretBox", Vector3(-10, 0.6f, -10));
    scene.Run(0.5f);
    std::vector<Engine::Ref<Engine::Rigidbody>> pieces = box.GetComponentsInChildren<Engine::Rigidbody>();
    ASSERT_EQ(pieces.size(), 8u);
    std::vector<Vector3> before;
    for (auto& piece : pieces) {
        EXPECT_TRUE(piece->isKinematic);
        before.push_back(piece->GetTransform().Position());
    }
    EXPECT_TRUE(box.GetComponent<SecretBox>()->obstacle->ActiveSelf());
    EXPECT_EQ(box.GetComponent<SecretBox>()->obstacle->Layer(), Engine::Layers::NameToLayer("Obstacle"));

    SecretBox& secret = *box.GetComponent<SecretBox>();
    for (int shot = 0; shot < 2; ++shot)
        secret.TakeDamage(PistolDamage);
    EXPECT_FALSE(secret.IsBroken());
    secret.TakeDamage(PistolDamage);
    EXPECT_TRUE(secret.IsBroken());
    EXPECT_FALSE(Child(box, "Obstacle").ActiveSelf());
    EXPECT_EQ(ActiveCoins().size(), 10u);

    scene.Run(1.0f);
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_FALSE(pieces[i]->isKinematic);
        const Vector3 now = pieces[i]->GetTransform().Position();
        EXPECT_GT(Engine::Math::Distance(now, before[i]), 0.05f) << "piece " << i << " moved";
        EXPECT_GT(now.y, -0.5f) << "piece " << i << " rests on the floor";
    }
    ExpectQuietLog();
}

// Walking into a box's trigger collects it once, for its tuned worth, with the collect cue.
TEST_F(LevelObjectContent, ThePlayerCollectsTheAmmunitionAndHealthBoxes) {
    SceneObject& ammo = Place("AmmoBox", Vector3(0, 0, -5));
    SceneObject& heal = Place("HealBox", Vector3(5, 0, -5));
    scene.Run(0.2f);
    EXPECT_EQ(ammo.GetComponent<AmmoBox>()->Collider().Get(), ammo.GetComponent<Engine::Collider>().Get());

    struct Visit {
        SceneObject* box;
        int32_t Pickups::*counter;
        int32_t worth;
    };
    const Visit visits[] = {{&ammo, &Pickups::ammo, 30}, {&heal, &Pickups::healed, 25}};
    for (const Visit& v : visits) {
        SCOPED_TRACE(v.box->Name());
        MovePlayer(v.box->GetTransform().Position());
        scene.Run(0.1f);
        EXPECT_FALSE(v.box->ActiveSelf());
        EXPECT_EQ(pickups->*v.counter, v.worth);
        MovePlayer(Far);
        scene.Run(0.1f);
    }
    EXPECT_EQ(Played(HapticKind::MediumImpact), 2);
    ExpectQuietLog();
}
