#include <gtest/gtest.h>

#include <array>
#include <fmt/format.h>
#include <string>
#include <vector>

#include "Engine/Core/Layers.h"
#include "Engine/Core/Log.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Services/Prefs.h"
#include "Engine/Tween/Tweens.h"
#include "Engine/UI/RadialMenu.h"
#include "PlayerFixture.h"
#include "Tarnfield/Collectable/AmmoBox.h"
#include "Tarnfield/Knife.h"
#include "Tarnfield/Pistol.h"
#include "Tarnfield/Player/FireController.h"
#include "Tarnfield/Player/WeaponMenuController.h"
#include "WeaponFixture.h"

using Brackwater::Manager::GameManager;
using Engine::Vector3;
using Tarnfield::Knife;
using Tarnfield::Pistol;
using Tarnfield::WeaponData;
using Tarnfield::Player::FireController;

namespace {

constexpr int TargetLayer = Testing::WeaponFixture::TargetLayer;
constexpr int PlayerLayer = 2;

class AmmoBoxUnderTest : public Tarnfield::Collectable::AmmoBox {
public:
    using AmmoBox::ammoAmount;
};

// The player character with a pistol and a knife on children, both registered on a weapon wheel menu, in a
// scene with the managers and a bullet pool; targets, obstacles and boxes are real colliders.
class FireControllerTest : public Testing::PlayerFixture {
protected:
    void BuildArmed(bool startLevelAuto = true, int32_t pistolAmmo = 10) {
        Build(1, startLevelAuto, {{"bullet", Testing::BulletTemplate(), 8}});
        joystick = &MakeJoystick();
        GameManager::Instance()->joystick = *joystick;

        Engine::SceneObject& canvas = scene.CreateObject("WheelCanvas");
        canvas.AddComponent<Engine::Canvas>();
        Engine::SceneObject& wheel = scene.CreateObject("WeaponMenu", &canvas.GetTransform());
        wheel.AddComponent<Engine::RectTransform>();
        menu = &wheel.AddComponent<Engine::RadialMenu>();

        Engine::SceneObject& object = scene.CreateObject("Player");
        object.SetActive(false);
        object.SetLayer(PlayerLayer);
        object.AddComponent<Engine::CapsuleCollider>().center = {0, 1, 0};
        Engine::SceneObject& model = scene.CreateObject("Model", &object.GetTransform());
        animator = &model.AddComponent<Engine::Animator>();
        animator->SetController(AnimatorAsset());

        pistolData = MakeData("pistol", 10, "HasPistol");
        knifeData = MakeData("knife", 1, "HasKnife");

        Engine::Template weapon("Weapon");
        weapon.root.name = "Pistol";
        weapon.root.AddChild("Muzzle").position = Vector3(0, 1, 0.5f);
        weapon.root.AddChild("Flash").Add<Engine::ParticleSystem>(
            [](Engine::ParticleSystem& fx, Engine::CopyContext&) { fx.playOnAwake = false; });
        auto data = pistolData;
        weapon.root.Add<Testing::Exposed<Pistol>>([=](Testing::Exposed<Pistol>& w, Engine::CopyContext& c) {
            w.data = data;
            w.ammo = pistolAmmo;
            w.bulletKey = "bullet";
            w.muzzle = c.Find<Engine::Transform>("Muzzle");
            w.fireFx = c.Find<Engine::ParticleSystem>("Flash");
        });
        pistol =
            scene.Instantiate(weapon, &object.GetTransform()).GetComponent<Testing::Exposed<Pistol>>().Get();

        Engine::SceneObject& knifeHolder = scene.CreateObject("Knife", &object.GetTransform());
        knife = &knifeHolder.AddComponent<Knife>();
        knife->data = knifeData;
        knife->damagePoint = Engine::Ref<Engine::Transform>(knifeHolder.GetTransform());
        knifeHolder.SetActive(false); // a weapon not in hand is authored switched off

        player = &object.AddComponent<Tarnfield::Player::PlayerWrapper>();
        body = object.GetComponent<Engine::Rigidbody>().Get();
        body->useGravity = false;
        body->constraints = Engine::RigidbodyConstraints::FreezeRotation;
        fire = object.GetComponent<FireController>().Get();
        fire->raycastLayerMask = Engine::LayerMask(~(1u << PlayerLayer));
        object.SetActive(true);

        // What the wheel does on its first frame: registers the owned weapons, then equips the first.
        menu->AddButton(pistolData->ButtonInfo(), 0, nullptr, {});
        menu->AddButton(knifeData->ButtonInfo(), 1, nullptr, {});
        pistol->OnWeaponAdded(pistolData);
        fire->OnWeaponSelected(pistolData);
        scene.Step(Step);
    }

    static Engine::AssetRef<WeaponData> MakeData(const std::string& key, float fireRate,
                                                 const std::string& parameter) {
        auto data = std::make_shared<WeaponData>();
        data->SetName(key);
        data->buttonInfo.key = key;
        data->buttonInfo.name = key;
        data->fireRate = fireRate;
        data->range = 20;
        data->isDefault = true;
        data->targetLayer = Engine::LayerMask(1u << TargetLayer);
        data->animationParameter = parameter;
        return Engine::AssetRef<WeaponData>(std::shared_ptr<const WeaponData>(data));
    }

    std::vector<Tarnfield::Bullet*> Flying() {
        std::vector<Tarnfield::Bullet*> out;
        for (auto& copy : Pooler().Copies("bullet"))
            if (copy->GetSceneObject().ActiveSelf())
                out.push_back(static_cast<Tarnfield::Bullet*>(copy.Get()));
        return out;
    }

    static std::shared_ptr<const Engine::AnimatorStateMachine> AnimatorAsset() {
        auto machine = std::make_shared<Engine::AnimatorStateMachine>("Armed Player Animator");
        for (const char* name : {"IsWalking", "IsFiring", "IsDead", "HasPistol", "HasKnife"})
            machine->AddBool(name);
        machine->AddFloat("WalkingSpeed");
        machine->AddState("Idle");
        return machine;
    }

    Engine::SceneObject& Target(const std::string& name, Vector3 at) {
        Engine::SceneObject& o = scene.CreateObject(name);
        o.SetLayer(TargetLayer);
        o.GetTransform().SetPosition(at);
        o.AddComponent<Engine::SphereCollider>().radius = 0.3f;
        return o;
    }

    Engine::SceneObject& Wall(Vector3 at, int layer) {
        Engine::SceneObject& o = scene.CreateObject("Wall");
        o.SetLayer(layer);
        o.GetTransform().SetPosition(at);
        o.AddComponent<Engine::BoxCollider>().size = {1, 4, 0.2f};
        return o;
    }

    int Shots() const {
        const auto& played = Engine::Haptics::Played();
        return static_cast<int>(std::count(played.begin(), played.end(), Engine::HapticKind::LightImpact));
    }

    // The character's facing, flattened, against the flattened direction toward `at`.
    void ExpectFacing(Vector3 at, const std::string& what) {
        Vector3 toward = at - PlayerTransform().Position();
        toward.y = 0;
        Testing::ExpectNear(PlayerTransform().Forward(), Engine::Math::Normalized(toward), 1e-4f, what);
    }

    Engine::RadialMenu* menu = nullptr;
    FireController* fire = nullptr;
    Testing::Exposed<Pistol>* pistol = nullptr;
    Knife* knife = nullptr;
    Engine::AssetRef<WeaponData> pistolData;
    Engine::AssetRef<WeaponData> knifeData;
};

} // namespace

// The nearest candidate by squared distance is the target; of two equally near ones, the one the range query
// wrote earlier into its buffer.
TEST_F(FireControllerTest, TakesTheNearestAndOfEquallyNearOnesTheEarlierInTheBuffer) {
    struct Case {
        const char* what;
        std::vector<Vector3> at;
    };
    const Case cases[] = {
        {"near made first", {{0, 0, 2}, {3, 0, 3}}},
        {"near made last", {{3, 0, 3}, {-4, 0, 0}, {0, 0, 2}}},
        {"nearer by height only", {{0, 3, 3}, {0, 0, 3.5f}}},
        {"equally near", {{3, 0, 0}, {0, 0, 3}, {-3, 0, 0}, {0, 0, -3}}},
        {"equally near, other order", {{0, 0, -3}, {-3, 0, 0}, {0, 0, 3}, {3, 0, 0}}},
    };
    BuildArmed();
    ASSERT_TRUE(GameManager::IsPlaying());
    for (const Case& c : cases) {
        std::vector<Engine::SceneObject*> targets;
        for (size_t i = 0; i < c.at.size(); ++i)
            targets.push_back(&Target(fmt::format("T{}", i), c.at[i]));
        scene.Step(Step);

        // The query the controller made this frame, repeated on the same world: the first entry with the
        // smallest squared distance is the one to face.
        std::array<Engine::Ref<Engine::Collider>, FireController::MaxTargets> buffer;
        const int count = Engine::Physics::OverlapSphereNonAlloc(
            PlayerTransform().Position(), pistolData->Range(), buffer, pistolData->TargetLayer());
        ASSERT_EQ(count, static_cast<int>(c.at.size())) << c.what;
        Vector3 expected{0.0f};
        float best = 1e30f;
        for (int i = 0; i < count; ++i) {
            const Vector3 p = buffer[i]->GetTransform().Position();
            const float d = Engine::Math::Dot(p, p);
            if (d < best) best = d, expected = p;
        }
        EXPECT_TRUE(fire->IsFiring()) << c.what;
        ExpectFacing(expected, c.what);

        for (Engine::SceneObject* t : targets)
            t->Destroy();
        scene.Step(Step);
    }
}

struct SightCase {
    const char* what;
    bool wallIsObstacle;
    bool rayHitsObstacles;
    bool fires;
};

class FireControllerSight : public FireControllerTest, public ::testing::WithParamInterface<SightCase> {};

// Only the nearest candidate gets the line-of-sight test, and only an object on "Obstacle" hides it.
TEST_P(FireControllerSight, AnObstacleHidesTheNearestAndNoFartherOneIsTaken) {
    const SightCase& c = GetParam();
    const int obstacle = Engine::Layers::NameToLayer("Obstacle");
    const Vector3 nearAt(0, 0, 3);
    BuildArmed();
    if (!c.rayHitsObstacles) fire->raycastLayerMask.bits &= ~(1u << obstacle);
    Wall({0, 0, 1.5f}, c.wallIsObstacle ? obstacle : 0);
    Target("Near", nearAt);
    Target("FarInView", {5, 0, 5});
    Wait(0.5f);

    EXPECT_EQ(fire->IsFiring(), c.fires);
    EXPECT_EQ(animator->GetBool("IsFiring"), c.fires);
    EXPECT_EQ(Shots() > 0, c.fires);
    EXPECT_EQ(pistol->Ammo() < 10, c.fires);
    if (c.fires)
        ExpectFacing(nearAt, c.what);
    else
        Testing::ExpectNear(PlayerTransform().Forward(), {0, 0, 1}, 1e-5f, c.what);
}

INSTANTIATE_TEST_SUITE_P(Walls, FireControllerSight,
                         ::testing::Values(SightCase{"behind an obstacle", true, true, false},
                                           SightCase{"behind a wall on another layer", false, true, true},
                                           SightCase{"obstacles not in the ray's mask", true, false, true}),
                         [](const auto& info) {
                             return std::string(info.index == 0   ? "Obstacle"
                                                : info.index == 1 ? "OtherLayer"
                                                                  : "NotInMask");
                         });

struct HeldCase {
    const char* what;
    float wallZ;
    bool fires;
};

class FireControllerHeld : public FireControllerTest, public ::testing::WithParamInterface<HeldCase> {};

// The weapon held beside the character's middle (in its right hand) sees along the line toward the target
// from its own height and reach: a narrow target ahead is in sight although a line beside it, as far out as
// the hand, would miss it and meet the wall behind; a wall in front still hides it.
TEST_P(FireControllerHeld, AWeaponHeldBesideTheMiddleSeesANarrowTargetInFrontOfAWall) {
    const HeldCase& c = GetParam();
    BuildArmed();
    pistol->GetTransform().SetLocalPosition({0.5f, 0, 0.2f});
    Wall({0, 0, c.wallZ}, Engine::Layers::NameToLayer("Obstacle"));
    Target("Narrow", {0, 0, 4}); // 0.3 wide each way: a line 0.5 to the side passes it
    Wait(0.5f);
    EXPECT_EQ(fire->IsFiring(), c.fires) << c.what;
    EXPECT_EQ(Shots() > 0, c.fires) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Walls, FireControllerHeld,
                         ::testing::Values(HeldCase{"wall behind the target", 5.0f, true},
                                           HeldCase{"wall between", 2.0f, false}),
                         [](const auto& info) {
                             return std::string(info.index == 0 ? "Behind" : "Between");
                         });

struct IdleCase {
    const char* what;
    bool playing;
    int32_t ammo;
    bool firing;
};

class FireControllerIdle : public FireControllerTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(FireControllerIdle, NothingFiresWhileNotPlayingOrWithoutAmmunition) {
    const IdleCase& c = GetParam();
    BuildArmed(c.playing, c.ammo);
    ASSERT_EQ(GameManager::IsPlaying(), c.playing);
    Target("Target", {3, 0, 0});
    Wait(1.0f);
    EXPECT_EQ(fire->IsFiring(), c.firing);
    EXPECT_EQ(Shots(), 0);
    EXPECT_EQ(pistol->Ammo(), c.ammo);
    EXPECT_TRUE(Flying().empty());
    if (!c.playing) Testing::ExpectNear(PlayerTransform().Forward(), {0, 0, 1}, 1e-5f, "no turn");
}

INSTANTIATE_TEST_SUITE_P(Cases, FireControllerIdle,
                         ::testing::Values(IdleCase{"level not started", false, 10, false},
                                           IdleCase{"no ammunition", true, 0, true}),
                         [](const auto& info) {
                             return std::string(info.param.playing ? "NoAmmo" : "NotPlaying");
                         });

// After the level stops the character neither turns nor fires, although the target is still in range.
TEST_F(FireControllerTest, AStoppedLevelEndsFiring) {
    BuildArmed();
    Engine::SceneObject& target = Target("Target", {3, 0, 0});
    Wait(0.5f);
    ASSERT_TRUE(fire->IsFiring());
    const int shots = Shots();
    ASSERT_GT(shots, 0);

    Levels().StopLevel(false);
    EXPECT_FALSE(fire->IsFiring());
    EXPECT_FALSE(animator->GetBool("IsFiring"));
    target.GetTransform().SetPosition({0, 0, -3});
    Wait(1.0f);
    EXPECT_FALSE(fire->IsFiring());
    EXPECT_EQ(Shots(), shots);
    ExpectFacing({3, 0, 0}, "the facing of the last aim stays");
}

// The facing is set late in the frame, after the movement's turn of the same frame, and about the vertical
// axis only; the movement stops its turn while the controller fires.
TEST_F(FireControllerTest, AimTurnsTowardTheTargetLateInTheFrame) {
    BuildArmed();
    HoldFor({0, -1}, 0.5f);
    Testing::ExpectNear(PlayerTransform().Forward(), {0, 0, -1}, 1e-3f,
                        "the movement turns without a target");

    Engine::SceneObject& target = Target("Above", {3, 2, 0});
    for (int frame = 0; frame < 20; ++frame) {
        Hold({0, -1});
        ASSERT_TRUE(fire->IsFiring()) << "frame " << frame;
        ExpectFacing(target.GetTransform().Position(), "frame " + std::to_string(frame));
        EXPECT_NEAR(PlayerTransform().Forward().y, 0.0f, 1e-6f);
        // From the frame after the target was found, the movement's turn of each step is stopped at once.
        if (frame > 0) {
            EXPECT_EQ(Engine::Tweens::Kill(PlayerTransform()), 0) << "frame " << frame;
        }
    }
    ASSERT_GT(Shots(), 0);
    for (Tarnfield::Bullet* bullet : Flying())
        EXPECT_NEAR(bullet->GetTransform().Position().y, pistol->muzzle->Position().y, 1e-3f)
            << "the shot is horizontal at the muzzle's height";
}

TEST_F(FireControllerTest, IsFiringOnlyWhileATargetIsFiredAt) {
    BuildArmed();
    EXPECT_FALSE(fire->IsFiring());
    Engine::SceneObject& target = Target("Target", {0, 0, 25}); // beyond the range of 20
    Wait(0.3f);
    EXPECT_FALSE(fire->IsFiring());
    EXPECT_EQ(Shots(), 0);

    target.GetTransform().SetPosition({0, 0, 19});
    scene.Step(Step);
    EXPECT_TRUE(fire->IsFiring());
    EXPECT_TRUE(animator->GetBool("IsFiring"));
    Wait(0.5f);
    EXPECT_GT(Shots(), 0);

    target.Destroy();
    scene.Step(Step);
    scene.Step(Step);
    EXPECT_FALSE(fire->IsFiring());
    EXPECT_FALSE(animator->GetBool("IsFiring"));
    const int shots = Shots();
    Wait(0.5f);
    EXPECT_EQ(Shots(), shots);
}

TEST_F(FireControllerTest, SelectingAWeaponSwapsTheOneInHand) {
    BuildArmed();
    EXPECT_TRUE(pistol->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(knife->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(animator->GetBool("HasPistol"));

    // Chosen on the wheel: the controller hears it through the wheel's class-wide event.
    Tarnfield::Player::WeaponMenuController::OnWeaponSelected->Raise(knifeData);
    EXPECT_FALSE(pistol->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(knife->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(animator->GetBool("HasPistol"));
    EXPECT_TRUE(animator->GetBool("HasKnife"));

    // The one in hand again: off and on, its bool ends true.
    fire->OnWeaponSelected(knifeData);
    EXPECT_TRUE(knife->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(animator->GetBool("HasKnife"));

    auto stranger = MakeData("Stranger", 1, "HasStranger");
    fire->OnWeaponSelected(stranger);
    fire->OnWeaponSelected({});
    EXPECT_EQ(scene.CountLogged(Engine::LogLevel::Error, "WeaponData could not get found! : Stranger"), 1);
    EXPECT_EQ(scene.CountLogged(Engine::LogLevel::Error, "WeaponData could not get found! : "), 2);
    EXPECT_TRUE(knife->GetSceneObject().ActiveSelf()) << "the weapon in hand stays";
    EXPECT_TRUE(animator->GetBool("HasKnife"));
}

// A box is taken in only with a firearm in hand; with the knife it stays for later.
TEST_F(FireControllerTest, AmmunitionBoxesGoToAFirearmOnly) {
    BuildArmed(true, 3);
    auto box = [&](const char* name) -> Engine::SceneObject& {
        Engine::SceneObject& o = scene.CreateObject(name);
        o.SetActive(false);
        o.GetTransform().SetPosition({0, 1, 0});
        auto& c = o.AddComponent<Engine::SphereCollider>();
        c.isTrigger = true;
        o.AddComponent<AmmoBoxUnderTest>().ammoAmount = 5;
        return o;
    };
    fire->OnWeaponSelected(knifeData);
    Engine::SceneObject& first = box("First");
    first.SetActive(true);
    Wait(0.1f);
    EXPECT_TRUE(first.ActiveSelf()) << "not collected with the knife";

    fire->OnWeaponSelected(pistolData);
    first.SetActive(false);
    first.SetActive(true); // touched again
    Wait(0.1f);
    EXPECT_FALSE(first.ActiveSelf());
    EXPECT_EQ(pistol->Ammo(), 8);
    EXPECT_EQ(Engine::Prefs::GetInt("pistolammo", -1), 8);
}
