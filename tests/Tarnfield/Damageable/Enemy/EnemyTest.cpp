// Enemies on a baked navigation mesh: patrolling round the start point, the chase after the player that a
// detector reports, wandering off when the player dies, death with its coins and the level's count, and
// the enemy's side of the contact damage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Brackwater/Level.h"
#include "Brackwater/Manager/ObjectPooler.h"
#include "Brackwater/PoolObject.h"
#include "Brackwater/RegisterTypes.h"
#include "Brackwater/Utility/HealthBar.h"
#include "CoinPool.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Content/ContentError.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Navigation/NavTestLevels.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Registry/EngineTypes.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "Harness/TempFolder.h"
#include "Harness/TestScene.h"
#include "Tarnfield/Damageable/Enemy/BasicEnemy.h"
#include "Tarnfield/Damageable/Enemy/PlayerDetector.h"
#include "Tarnfield/RegisterTypes.h"

using Brackwater::Utility::HealthBar;
using Engine::Color;
using Engine::HapticKind;
using Engine::NavAgent;
using Engine::Ref;
using Engine::SceneObject;
using Engine::Vector3;
using NavTest::Flat;
using Tarnfield::Damageable::Enemy::BasicEnemy;
using Tarnfield::Damageable::Enemy::EnemyBase;
using Tarnfield::Damageable::Enemy::PlayerDetector;

namespace {

constexpr float Frame = 1.0f / 60.0f;
const Color DeadColor{0.2f, 0.1f, 0.1f, 1.0f};

// The enemy with its authored limits open to the test.
class TestEnemy : public BasicEnemy {
public:
    using DamageableBase::initialHealth;
    using EnemyBase::damageAmount;
};

class Coin : public Brackwater::PoolObject {};

// The player's side of the contact, reduced to what it reads from the enemy: the damage amount of each
// enemy collider in trigger contact, every physics step.
class ContactTally : public Engine::Component {
public:
    int stays = 0;
    int damage = 0;
    void OnOverlapStay(Engine::Collider& other) override {
        if (auto enemy = other.GetSceneObject().GetComponent<EnemyBase>()) {
            ++stays;
            damage += enemy->DamageAmount();
        }
    }
};

bool Near(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
           std::abs(a.a - b.a) < 1e-4f;
}

// Counts how often the level asked it to open.
class TestFinish : public Engine::Component, public Brackwater::ILevelFinish {
public:
    int activations = 0;
    bool IsActive() const override { return activations > 0; }
    void Activate() override { ++activations; }
    void Deactivate() override {}
};

struct EnemySpec {
    std::string name;
    Vector3 local; // under its group
    int32_t health = 3;
    int32_t coins = 5;
};

struct GroupSpec {
    std::string name;
    Vector3 position;
    float detectionRadius;
    std::vector<EnemySpec> enemies;
};

// Which trigger the animator saw last, as the state it went to.
std::shared_ptr<Engine::AnimatorStateMachine> EnemyController() {
    auto m = std::make_shared<Engine::AnimatorStateMachine>("Enemy");
    for (const char* trigger : {"Walk", "Run", "Die"})
        m->AddTrigger(trigger);
    m->AddState("Idle");
    m->AddState("Walking");
    m->AddState("Running");
    m->AddState("Dead");
    m->AddAnyStateTransition("Walking").If("Walk");
    m->AddAnyStateTransition("Running").If("Run");
    m->AddAnyStateTransition("Dead").If("Die");
    return m;
}

class EnemyTest : public ::testing::Test {
protected:
    void SetUp() override {
        Testing::BuildCoinPool(scene, 20, [](Engine::TemplateNode& coin) { coin.Add<Coin>(); });

        SceneObject& p = scene.CreateObject("Player");
        p.SetTag("Player");
        p.GetTransform().SetPosition(Vector3(15, 0, 15));
        p.AddComponent<Engine::SphereCollider>().radius = 0.4f;
        auto& body = p.AddComponent<Engine::Rigidbody>();
        body.isKinematic = true;
        body.useGravity = false;
        tally = &p.AddComponent<ContactTally>();
        player = &p;
    }

    // A level on a 40 by 40 floor with a wall, its enemies in groups that share one detector each.
    Brackwater::Level& BuildLevel(const std::vector<GroupSpec>& groups) {
        auto level = NavTest::Level(
            "Level", {{"Floor", -20, 20, -20, 20}, {"Wall", 8, 9, -6, 6, 2, 2, Engine::NavArea::Obstacle}});
        level->root.Add<Brackwater::Level>();
        level->root.AddChild("Finish").Add<TestFinish>();
        auto controller = EnemyController();
        auto material = shared;
        for (const GroupSpec& g : groups) {
            Engine::TemplateNode& group = level->root.AddChild(g.name);
            group.position = g.position;
            const float radius = g.detectionRadius;
            group.Add<Engine::SphereCollider>([radius](Engine::SphereCollider& c, Engine::CopyContext&) {
                c.radius = radius;
                c.isTrigger = true;
            });
            group.Add<PlayerDetector>();
            for (const EnemySpec& e : g.enemies) {
                Engine::TemplateNode& enemy = group.AddChild(e.name);
                enemy.position = e.local;
                enemy.Add<Engine::Rigidbody>([](Engine::Rigidbody& b, Engine::CopyContext&) {
                    b.isKinematic = true;
                    b.useGravity = false;
                });
                enemy.Add<Engine::SphereCollider>([](Engine::SphereCollider& c, Engine::CopyContext&) {
                    c.radius = 0.5f;
                    c.isTrigger = true;
                });
                const EnemySpec spec = e;
                enemy.Add<TestEnemy>([spec](TestEnemy& t, Engine::CopyContext&) {
                    t.initialHealth = spec.health;
                    t.coinCount = spec.coins;
                    t.deadColor = DeadColor;
                });
                Engine::TemplateNode& body = enemy.AddChild("Body");
                body.Add<Engine::Animator>(
                    [controller](Engine::Animator& a, Engine::CopyContext&) { a.SetController(controller); });
                body.Add<Engine::MeshRenderer>([material](Engine::MeshRenderer& r, Engine::CopyContext&) {
                    r.SetSharedMaterial(material);
                });
                Engine::TemplateNode& bar = enemy.AddChild("HealthBar");
                const std::string barPath = g.name + "/" + e.name + "/HealthBar/";
                bar.Add<HealthBar>([barPath](HealthBar& h, Engine::CopyContext& c) {
                    h.fill = c.Find<Engine::Image>(barPath + "Fill");
                    h.text = c.Find<Engine::Text>(barPath + "Label");
                });
                bar.AddChild("Fill").Add<Engine::Image>(
                    [](Engine::Image& i, Engine::CopyContext&) { i.type = Engine::ImageType::Filled; });
                bar.AddChild("Label").Add<Engine::Text>();
            }
        }
        SceneObject& root = scene.Instantiate(*level);
        EXPECT_TRUE(scene.GetSystem<Engine::NavigationSystem>().HasMesh())
            << scene.Dump(Engine::LogLevel::Warning);
        return *root.GetComponent<Brackwater::Level>();
    }

    // One enemy alone under a detector of `radius` at `at`.
    TestEnemy& BuildOne(Vector3 at = Vector3(0), float radius = 5.0f) {
        BuildLevel({{"Group", at, radius, {{"Enemy", Vector3(0)}}}});
        return Enemy("Group/Enemy");
    }

    TestEnemy& Enemy(const std::string& path) {
        SceneObject* o = scene.Find("Level/" + path);
        EXPECT_NE(o, nullptr) << path;
        return *o->GetComponent<TestEnemy>();
    }
    static NavAgent& Agent(EnemyBase& e) { return *e.GetComponent<NavAgent>(); }
    static Engine::Animator& AnimatorOf(EnemyBase& e) {
        return *e.GetComponentInChildren<Engine::Animator>();
    }
    static Engine::MeshRenderer& BodyOf(EnemyBase& e) {
        return *e.GetComponentInChildren<Engine::MeshRenderer>();
    }
    static HealthBar& BarOf(EnemyBase& e) { return *e.GetComponentInChildren<HealthBar>(true); }
    static Vector3 Position(const Engine::Component& c) { return c.GetTransform().Position(); }
    PlayerDetector& Detector(const std::string& group) {
        return *scene.Find("Level/" + group)->GetComponent<PlayerDetector>();
    }
    static bool Armed(PlayerDetector& d) { return d.GetComponent<Engine::Collider>()->Enabled(); }

    void MovePlayer(Vector3 p) { player->GetTransform().SetPosition(p); }
    int Warnings() const {
        return static_cast<int>(
            std::count(scene.Haptics().begin(), scene.Haptics().end(), HapticKind::Warning));
    }
    // Coins out of the pool, each checked to lie at `at` at the scene root.
    int ActiveCoins(Vector3 at) {
        int count = 0;
        for (auto& c : Brackwater::Manager::ObjectPooler::Instance()->Copies("coin"))
            if (c->GetSceneObject().ActiveSelf()) {
                ++count;
                EXPECT_LT(Engine::Math::Distance(Position(*c), at), 1e-4f);
                EXPECT_EQ(c->GetTransform().Parent(), nullptr);
            }
        return count;
    }

    // Runs `seconds` and records where the agent went and which destinations it was given.
    struct Track {
        float farthestFromStart = 0;
        float travelled = 0;
        std::vector<Vector3> destinations;
    };
    Track Follow(EnemyBase& e, float seconds) {
        Track t;
        Vector3 last = Position(e);
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            scene.Step(Frame);
            const Vector3 p = Position(e);
            t.travelled += Flat(p, last);
            last = p;
            t.farthestFromStart = std::max(t.farthestFromStart, Flat(p, e.InitPosition()));
            const Vector3 d = Agent(e).Destination();
            if (t.destinations.empty() || Flat(d, t.destinations.back()) > 1e-3f) t.destinations.push_back(d);
        }
        return t;
    }

    Testing::TestScene scene;
    std::shared_ptr<const Engine::Material> shared = std::make_shared<Engine::Material>("EnemySkin");
    SceneObject* player = nullptr;
    ContactTally* tally = nullptr;
};

} // namespace

// On the first frame it takes its health (the bar shows it full), remembers where it stands and patrols a
// disc of radius 4 round that point at walking speed, one destination after another on arrival.
TEST_F(EnemyTest, PatrolsAroundItsStartPoint) {
    TestEnemy& enemy = BuildOne(Vector3(-4, 0, 3));
    enemy.initialHealth = 7;
    scene.Step(Frame);
    EXPECT_EQ(enemy.Health(), 7);
    EXPECT_FLOAT_EQ(BarOf(enemy).fill->FillAmount(), 1.0f);
    EXPECT_EQ(BarOf(enemy).text->text, "7");
    EXPECT_LT(Flat(enemy.InitPosition(), Vector3(-4, 0, 3)), 1e-4f);
    EXPECT_TRUE(enemy.IsPatrolling());
    EXPECT_FLOAT_EQ(Agent(enemy).speed, enemy.walkSpeed);

    const Track t = Follow(enemy, 30);
    EXPECT_TRUE(enemy.IsPatrolling());
    EXPECT_EQ(AnimatorOf(enemy).CurrentStateName(), "Walking");
    EXPECT_GE(t.destinations.size(), 4u) << "a new target on each arrival";
    for (const Vector3& d : t.destinations)
        EXPECT_LE(Flat(d, enemy.InitPosition()), EnemyBase::PatrolRadius + 0.05f);
    EXPECT_LE(t.farthestFromStart, EnemyBase::PatrolRadius + 0.3f);
    EXPECT_GT(t.travelled, 6.0f);
    EXPECT_FALSE(enemy.IsChasing());
}

// A target the enemy already stands at (here: a stopping distance wider than the patrol area) still costs
// the patrol a frame, instead of spinning within one frame; and an enemy that starts off the mesh, whose
// destinations are refused, tries again frame by frame and patrols once it is put on the mesh.
TEST_F(EnemyTest, APatrolThatCannotGoAnywhereYieldsAndRecovers) {
    TestEnemy& enemy = BuildOne(Vector3(30, 0, 30));
    Agent(enemy).stoppingDistance = 20.0f;
    for (int i = 0; i < 10; ++i)
        scene.Step(Frame);
    EXPECT_TRUE(enemy.IsPatrolling());
    EXPECT_FALSE(Agent(enemy).HasPath());

    Agent(enemy).stoppingDistance = 0.0f;
    enemy.GetTransform().SetPosition(Vector3(0));
    scene.Step(Frame);
    scene.Step(Frame);
    EXPECT_TRUE(Agent(enemy).HasPath());
    const Track t = Follow(enemy, 5);
    EXPECT_GT(t.travelled, 1.0f);
    EXPECT_FALSE(scene.Logged(Engine::LogLevel::Error, "")) << scene.Dump(Engine::LogLevel::Error);
}

// A detector wakes every enemy under it when the player walks in: each runs after the player at running
// speed and stays on it when the player leaves the zone, even round the wall.
TEST_F(EnemyTest, ChasesThePlayerOnceItEntersTheDetectionZone) {
    BuildLevel({{"Group", Vector3(0, 0, 0), 5.0f, {{"A", Vector3(-1, 0, 0)}, {"B", Vector3(1, 0, 1)}}},
                {"Elsewhere", Vector3(-14, 0, -14), 3.0f, {{"C", Vector3(0)}}}});
    TestEnemy& a = Enemy("Group/A");
    TestEnemy& b = Enemy("Group/B");
    TestEnemy& c = Enemy("Elsewhere/C");
    scene.Run(1.0f);
    for (TestEnemy* e : {&a, &b, &c})
        ASSERT_TRUE(e->IsPatrolling());

    MovePlayer(Vector3(4, 0, 0));
    scene.Step(Frame);
    scene.Step(Frame);
    for (TestEnemy* e : {&a, &b}) {
        EXPECT_TRUE(e->IsChasing());
        EXPECT_FALSE(e->IsPatrolling());
        EXPECT_FLOAT_EQ(Agent(*e).speed, e->runSpeed);
        EXPECT_EQ(AnimatorOf(*e).CurrentStateName(), "Running");
    }
    EXPECT_TRUE(c.IsPatrolling()) << "another detector's enemy sleeps on";
    EXPECT_FALSE(Armed(Detector("Group")));
    EXPECT_TRUE(Armed(Detector("Elsewhere")));
    EXPECT_EQ(Warnings(), 1);

    // The player runs behind the wall, far out of the zone; the chase follows it there.
    MovePlayer(Vector3(12, 0, 2));
    EXPECT_TRUE(
        scene.RunUntil([&] { return Flat(Position(a), player->GetTransform().Position()) < 0.5f; }, 8.0f));
    EXPECT_TRUE(
        scene.RunUntil([&] { return Flat(Position(b), player->GetTransform().Position()) < 0.5f; }, 2.0f));
    EXPECT_TRUE(a.IsChasing());
}

// The detector reacts to the first entry of a collider tagged "Player" only, also when two of the
// player's colliders enter in the same physics step.
TEST_F(EnemyTest, TheDetectorFiresOnceAndOnlyForThePlayer) {
    TestEnemy& enemy = BuildOne(Vector3(0), 4.0f);
    int raised = 0;
    Detector("Group").OnPlayerDetected.Subscribe(player, [&](Engine::Transform& t) {
        ++raised;
        EXPECT_EQ(&t, &player->GetTransform());
    });
    SceneObject& stranger = scene.CreateObject("Crate");
    stranger.GetTransform().SetPosition(Vector3(10, 0, 10));
    stranger.AddComponent<Engine::SphereCollider>().radius = 0.4f;
    auto& body = stranger.AddComponent<Engine::Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    // A second collider on the player: both enter in the same physics step.
    player->AddComponent<Engine::SphereCollider>().radius = 0.6f;
    scene.Run(0.5f);

    stranger.GetTransform().SetPosition(Vector3(2, 0, 0));
    scene.Run(0.2f);
    EXPECT_EQ(raised, 0) << "no \"Player\" tag";
    EXPECT_TRUE(Armed(Detector("Group")));
    EXPECT_TRUE(enemy.IsPatrolling());

    for (int entry = 0; entry < 2; ++entry) {
        MovePlayer(Vector3(2, 0, 0));
        scene.Run(0.1f);
        MovePlayer(Vector3(15, 0, 15));
        scene.Run(0.1f);
    }
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(Warnings(), 1);
    EXPECT_FALSE(Armed(Detector("Group")));
}

// A player standing in the zone when the level is built is seen in the physics steps of the first frame,
// before the enemies' own first step: they chase at running speed and do not start patrolling over it.
TEST_F(EnemyTest, APlayerInTheZoneAtTheStartIsChasedAtRunningSpeed) {
    MovePlayer(Vector3(2, 0, 0));
    TestEnemy& enemy = BuildOne(Vector3(0), 5.0f);
    scene.Step(0.03f); // one physics step at least
    scene.Step(Frame);
    EXPECT_EQ(Warnings(), 1);
    EXPECT_TRUE(enemy.IsChasing());
    EXPECT_FALSE(enemy.IsPatrolling());
    EXPECT_FLOAT_EQ(Agent(enemy).speed, enemy.runSpeed);
    EXPECT_EQ(enemy.Health(), 3);
}

// The player's death: a chasing enemy (also one whose chase ended because the player was destroyed)
// forgets the player and wanders off at walking speed; a patrolling one patrols on; a dead one stays dead.
TEST_F(EnemyTest, ThePlayersDeathTurnsAChaseIntoWandering) {
    enum class Before { Patrolling, Chasing, ChaseEndedByItself, Dead };
    struct Case {
        const char* name;
        Before before;
        bool wanders;
        bool patrols;
    };
    const Case cases[] = {
        {"patrolling", Before::Patrolling, false, true},
        {"chasing", Before::Chasing, true, false},
        {"chase over, player gone", Before::ChaseEndedByItself, true, false},
        {"dead", Before::Dead, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnemy& enemy = BuildOne(Vector3(-10, 0, -10), 3.0f);
        scene.Run(0.5f);
        Engine::Transform* chased = nullptr;
        if (c.before != Before::Patrolling) {
            SceneObject& target = scene.CreateObject("Runner");
            target.GetTransform().SetPosition(Vector3(-8, 0, -10));
            chased = &target.GetTransform();
            enemy.OnPlayerDetected(*chased);
            scene.Run(0.5f);
            ASSERT_TRUE(enemy.IsChasing());
        }
        if (c.before == Before::ChaseEndedByItself) {
            chased->GetSceneObject().Destroy();
            scene.Run(0.1f);
            EXPECT_FALSE(enemy.IsChasing());
        }
        if (c.before == Before::Dead) enemy.TakeDamage(3);
        const Vector3 deadAt = Position(enemy);

        enemy.OnPlayerDied();
        scene.Step(Frame);
        EXPECT_EQ(enemy.IsWandering(), c.wanders);
        EXPECT_EQ(enemy.IsPatrolling(), c.patrols);
        EXPECT_FALSE(enemy.IsChasing());
        const Track t = Follow(enemy, 25);
        if (c.wanders) {
            EXPECT_FLOAT_EQ(Agent(enemy).speed, enemy.walkSpeed);
            EXPECT_EQ(AnimatorOf(enemy).CurrentStateName(), "Walking");
            EXPECT_GE(t.destinations.size(), 3u);
            EXPECT_GT(t.travelled, 5.0f);
            if (chased && c.before == Before::Chasing) {
                EXPECT_GT(Flat(Position(enemy), Position(*chased)), 0.5f) << "it no longer follows";
            }
            // A second notice keeps it wandering.
            enemy.OnPlayerDied();
            EXPECT_TRUE(enemy.IsWandering());
        }
        if (c.patrols) {
            EXPECT_LE(t.farthestFromStart, EnemyBase::PatrolRadius + 0.3f);
        }
        if (c.before == Before::Dead) {
            EXPECT_LT(Flat(Position(enemy), deadAt), 1e-4f);
            EXPECT_EQ(AnimatorOf(enemy).CurrentStateName(), "Dead");
        }
        scene.Find("Level")->Destroy();
        if (chased && c.before != Before::ChaseEndedByItself) chased->GetSceneObject().Destroy();
        scene.Step(Frame);
    }
}

// Killed while chasing: it stops on the spot, fades its own material to the dead colour in 0.5 s, hides
// its bar, drops its coins where it died and raises OnDied once; nothing later brings it back.
TEST_F(EnemyTest, DeathWhileChasingStopsFadesDropsCoinsAndReportsOnce) {
    BuildLevel({{"Group", Vector3(0), 5.0f, {{"Enemy", Vector3(0), 3, 4}, {"Other", Vector3(2, 0, -2)}}}});
    TestEnemy& enemy = Enemy("Group/Enemy");
    TestEnemy& other = Enemy("Group/Other");
    int died = 0;
    enemy.OnDied().Subscribe(player, [&] { ++died; });
    scene.Step(Frame);
    MovePlayer(Vector3(3, 0, 3));
    scene.Run(0.2f);
    MovePlayer(Vector3(-12, 0, -12));
    scene.Run(0.5f);
    ASSERT_TRUE(enemy.IsChasing());
    ASSERT_GT(Engine::Math::Length(Agent(enemy).Velocity()), 1.0f);

    enemy.TakeDamage(1);
    EXPECT_EQ(BarOf(enemy).text->text, "2") << "the bar follows every health write";
    EXPECT_EQ(died, 0);
    enemy.TakeDamage(2);
    const Vector3 at = Position(enemy);
    EXPECT_TRUE(enemy.IsDead());
    EXPECT_EQ(died, 1);
    EXPECT_FALSE(enemy.IsChasing());
    EXPECT_FALSE(Agent(enemy).Enabled());
    EXPECT_FALSE(BarOf(enemy).IsActive());
    EXPECT_FALSE(enemy.GetComponent<Engine::Collider>()->Enabled());
    EXPECT_EQ(ActiveCoins(at), 4);

    scene.Run(0.25f);
    const Color half = BodyOf(enemy).SharedMaterial()->color;
    EXPECT_GT(half.g, DeadColor.g + 0.01f) << "still fading";
    EXPECT_LT(half.g, 1.0f);
    scene.Run(0.3f);
    EXPECT_TRUE(Near(BodyOf(enemy).SharedMaterial()->color, DeadColor));
    EXPECT_EQ(shared->color, Color::White()) << "the shared material is untouched";
    EXPECT_EQ(BodyOf(other).SharedMaterial()->color, Color::White());
    EXPECT_EQ(AnimatorOf(enemy).CurrentStateName(), "Dead");
    EXPECT_LT(Flat(Position(enemy), at), 1e-4f) << "stopped on the spot";

    // Detection and the player's death are ignored; a hit on the dead body drops nothing and reports nothing.
    enemy.OnPlayerDetected(player->GetTransform());
    enemy.OnPlayerDied();
    enemy.TakeDamage(1);
    scene.Run(0.5f);
    EXPECT_FALSE(enemy.IsChasing() || enemy.IsWandering() || enemy.IsPatrolling());
    EXPECT_EQ(died, 1);
    EXPECT_EQ(ActiveCoins(at), 4);
    EXPECT_LT(Flat(Position(enemy), at), 1e-4f);
    EXPECT_TRUE(other.IsChasing());
}

// The level counts its enemies on creation and each death once; the last one opens the finish area.
TEST_F(EnemyTest, EachDeathLowersTheLevelsEnemyCountOnce) {
    Brackwater::Level& level =
        BuildLevel({{"North", Vector3(0, 0, 10), 3.0f, {{"A", Vector3(0)}, {"B", Vector3(2, 0, 0)}}},
                    {"South", Vector3(0, 0, -10), 3.0f, {{"C", Vector3(0), 1, 0}}}});
    TestFinish& finish = *scene.Find("Level/Finish")->GetComponent<TestFinish>();
    scene.Step(Frame);
    EXPECT_EQ(level.EnemyCount(), 3);

    Enemy("North/A").TakeDamage(5);
    EXPECT_EQ(level.EnemyCount(), 2);
    Enemy("North/A").TakeDamage(5);
    EXPECT_EQ(level.EnemyCount(), 2) << "a dead enemy is counted once";
    Enemy("South/C").TakeDamage(1);
    EXPECT_EQ(level.EnemyCount(), 1);
    EXPECT_EQ(ActiveCoins(Position(Enemy("North/A"))), 5) << "C drops none";
    EXPECT_EQ(finish.activations, 0);
    Enemy("North/B").TakeDamage(3);
    EXPECT_EQ(level.EnemyCount(), 0);
    EXPECT_EQ(finish.activations, 1);
}

// The enemy's side of the contact damage: while it touches the player its collider is in the player's
// trigger contacts every physics step, and it answers with its DamageAmount; dead, it touches no more.
TEST_F(EnemyTest, ATouchingEnemyOffersItsDamageAmountUntilItDies) {
    TestEnemy& enemy = BuildOne(Vector3(0), 5.0f);
    enemy.damageAmount = 12;
    scene.Step(Frame);
    MovePlayer(Vector3(3, 0, 0));
    ASSERT_TRUE(scene.RunUntil([&] { return tally->stays > 0; }, 3.0f));

    tally->stays = tally->damage = 0;
    scene.Run(0.2f, 50.0f); // ten physics steps
    EXPECT_EQ(tally->stays, 10) << "one stay per physics step";
    EXPECT_EQ(tally->damage, 120);

    enemy.TakeDamage(3);
    tally->stays = 0;
    scene.Run(0.5f);
    EXPECT_EQ(tally->stays, 0) << "a dead enemy's collider is off";
}

// The authored fields load from content, with their editor limits.
TEST(EnemyContent, FieldsLoadFromContent) {
    Engine::RegisterEngineTypes();
    Brackwater::RegisterTypes();
    Tarnfield::RegisterTypes();
    auto write = [](const Testing::TempFolder& folder, const std::string& fields) {
        std::ofstream(folder.Path() / "scene.json") << R"({"objects": [
            {"name": "Group", "components": [{"type": "Engine.SphereCollider"},
                                             {"type": "Tarnfield.Damageable.Enemy.PlayerDetector"}],
             "children": [{"name": "Enemy", "components": [{"type": "Engine.SphereCollider"},
                 {"type": "Tarnfield.Damageable.Enemy.BasicEnemy", "fields": )"
                                                    << fields << "}]}]}]}";
    };
    {
        Testing::TempFolder content;
        write(content, R"({"initialHealth": 4, "damageAmount": 20, "coinCount": 7, "walkSpeed": 1.5,
                           "runSpeed": 6, "deadColor": "#404040"})");
        Engine::ContentLoader loader(content.Path());
        auto sceneTemplate = loader.LoadScene();
        Testing::TestScene scene;
        scene.Load(*sceneTemplate);
        scene.Step();
        auto enemy = scene.FindFirst<BasicEnemy>();
        ASSERT_TRUE(enemy);
        EXPECT_TRUE(enemy->GetComponent<NavAgent>()) << "added as its companion";
        EXPECT_EQ(enemy->Health(), 4);
        EXPECT_EQ(enemy->DamageAmount(), 20);
        EXPECT_EQ(enemy->coinCount, 7);
        EXPECT_FLOAT_EQ(enemy->walkSpeed, 1.5f);
        EXPECT_FLOAT_EQ(enemy->runSpeed, 6.0f);
        EXPECT_NEAR(enemy->deadColor.r, 64.0f / 255.0f, 1e-3f);
    }
    for (const char* refused : {R"({"coinCount": -1})", R"({"runSpeed": 101})"}) {
        SCOPED_TRACE(refused);
        Testing::TempFolder content;
        write(content, refused);
        Engine::ContentLoader loader(content.Path());
        EXPECT_THROW(loader.LoadScene(), Engine::ContentError);
    }
}
