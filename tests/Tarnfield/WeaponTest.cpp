/*
 * Checks weapons in a stepped scene, covering ownership, stored ammunition, firing, the bullet
 * pool, shop refills and knife strikes. A firearm test makes an asset with Data and a weapon with
 * Firearm, hands it over with Register, and calls Activate before firing. Time must then pass,
 * because the fire rate holds back the first shot as well. Results are read outside the weapon
 * too: in Prefs, the wheel button's text, the bullets from Flying, the count from Shots and the
 * log. Prefs, the clock and OnAmmoBought are reached statically, so weapons within a test share
 * them.
 */
#include <gtest/gtest.h>

#include <optional>

#include "Engine/Core/Log.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Services/Prefs.h"
#include "Tarnfield/Knife.h"
#include "Tarnfield/Pistol.h"
#include "Tarnfield/Rifle.h"
#include "Tarnfield/Shop/BuyAmmoButton.h"
#include "Tarnfield/Shotgun.h"
#include "Tarnfield/Sniper.h"
#include "WeaponFixture.h"

using Engine::LogLevel;
using Engine::Prefs;
using Engine::Vector3;
using Tarnfield::Knife;
using Tarnfield::Pistol;
using Tarnfield::WeaponData;
using Tarnfield::Shop::BuyAmmoButton;

namespace {

// Builds the fixture with its default arguments before each test body runs. EmptyPoolTest needs a
// pool size from its parameter, so it derives from the fixture directly and calls Build itself.
class WeaponTest : public ::testing::Test, public Testing::WeaponFixture {
protected:
    WeaponTest() { Build(); }
};

} // namespace

TEST_F(WeaponTest, UnlockedWhenDefaultOrStoredAsExactlyOne) {
    struct Case {
        bool isDefault;
        std::optional<int32_t> stored;
        bool unlocked;
    };
    // The rows with 2 and -1 rule out a plain non-zero or positive check, and the last row shows
    // that a stored 0 cannot lock a default weapon.
    const Case cases[] = {
        {true, std::nullopt, true}, {false, std::nullopt, false}, {false, 1, true}, {false, 0, false},
        {false, 2, false},          {false, -1, false},           {true, 0, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own key, weapon0 to weapon6, so a value stored by one case cannot
        // decide the next.
        const std::string key = "weapon" + std::to_string(n++);
        // A case without a value leaves the key absent, which is a different input from a stored
        // 0.
        if (c.stored) Prefs::SetInt(key, *c.stored);
        EXPECT_EQ(Data(key, 1, c.isDefault)->IsUnlocked(), c.unlocked)
            << "default " << c.isDefault << ", stored " << c.stored.value_or(-999);
    }
    // Unlock must also write exactly 1 under the asset's key, since that is the one stored value
    // that counts as owned.
    auto bought = Data("bought", 1, false);
    bought->Unlock();
    EXPECT_TRUE(bought->IsUnlocked());
    EXPECT_EQ(Prefs::GetInt("bought", 0), 1);
}

TEST_F(WeaponTest, AFirearmSubscribesAndSwitchesOffOnCreationAndUnsubscribesOnDestruction) {
    auto& pistol = Firearm<Pistol>(Data("pistol"));
    EXPECT_FALSE(pistol.GetSceneObject().ActiveSelf()) << "off until the fire controller equips it";
    // The subscriber counts are absolute, so this relies on no weapon from an earlier test still
    // being subscribed.
    EXPECT_EQ(BuyAmmoButton::OnAmmoBought->Count(), 1u);
    EXPECT_FALSE(pistol.firer) << "no firer before the wheel registers the weapon";
    pistol.GetSceneObject().Destroy();
    // The step lies between the destruction and the check, so the subscription has to be gone by
    // the end of that step, not at the call itself.
    scene.Step();
    EXPECT_EQ(BuyAmmoButton::OnAmmoBought->Count(), 0u);
}

// The stored count replaces the editor's from 0 up; a negative or missing one keeps the editor's. Either way
// the count is shown on the wheel button and stored.
TEST_F(WeaponTest, RegistrationTakesTheStoredAmmunition) {
    struct Case {
        std::optional<int32_t> stored;
        int32_t ammo;
    };
    // The editor's count is 10 throughout. The stored 0 is the edge: it must win over the 10, or
    // an emptied weapon would be refilled at the next registration.
    const Case cases[] = {{std::nullopt, 10}, {-1, 10}, {-5, 10}, {0, 0}, {7, 7}};
    int n = 0;
    for (const Case& c : cases) {
        const std::string key = "gun" + std::to_string(n++);
        if (c.stored) Prefs::SetInt(key + "ammo", *c.stored);
        auto& gun = Firearm<Pistol>(Data(key), 10);
        Register(gun);
        EXPECT_EQ(gun.Ammo(), c.ammo) << "stored " << c.stored.value_or(-999);
        EXPECT_EQ(ButtonText(key), std::to_string(c.ammo));
        // The fallback -99 equals none of the expected counts, so a count that was never stored
        // fails here instead of passing by chance.
        EXPECT_EQ(Prefs::GetInt(key + "ammo", -99), c.ammo);
        EXPECT_TRUE(gun.firer);
    }
    // The text ends at the prefix shared by gun0 to gun4, so the five cases add up to five lines.
    EXPECT_EQ(scene.CountLogged(LogLevel::Info, "Weapon Initialized! : gun"), 5);
}

TEST_F(WeaponTest, OnlyItsOwnAssetInitializesAFirearmAndEachTimeWithAFreshFirer) {
    auto& pistol = Firearm<Pistol>(Data("pistol"));
    // A second Data call gives a different asset under an equal key, so a match by key instead of
    // by asset would create a firer here.
    pistol.OnWeaponAdded(Data("pistol"));
    EXPECT_FALSE(pistol.firer) << "another asset, even with the same key";
    Register(pistol);
    // Kept for comparing addresses; the next OnWeaponAdded replaces the firer, so this pointer
    // must not be dereferenced after it.
    const Tarnfield::IFirer* first = pistol.firer.get();
    pistol.OnWeaponAdded(pistol.Data());
    EXPECT_NE(pistol.firer.get(), first);
}

TEST_F(WeaponTest, ALastRoundFiresOnceShowsZeroAndStoresIt) {
    auto& pistol = Firearm<Pistol>(Data("pistol", 10), 1);
    Register(pistol);
    pistol.Activate();
    // At 10 shots per second the first period is 0.1 s, so 0.2 s is enough for the next call to
    // fire.
    scene.Run(0.2f);
    pistol.FireIfPossible(Vector3(3, 0, 10));
    EXPECT_EQ(pistol.Ammo(), 0);
    EXPECT_EQ(ButtonText("pistol"), "0");
    EXPECT_EQ(Prefs::GetInt("pistolammo", -99), 0);
    EXPECT_EQ(Shots(), 1);
    EXPECT_EQ(Flying().size(), 1u);
    // The repeated tries let time pass between calls, so it is the empty magazine and not the fire
    // rate that has to stop them.
    for (int i = 0; i < 30; ++i) {
        scene.Step();
        pistol.FireIfPossible(Vector3(3, 0, 10));
    }
    EXPECT_EQ(Shots(), 1) << "an empty magazine fires nothing and plays no cue";
    EXPECT_FALSE(scene.Logged(LogLevel::Error, "")) << scene.Dump(LogLevel::Error);
}

// Shots are horizontal at the muzzle's height, whatever the target's height.
TEST_F(WeaponTest, AShotGoesFromTheMuzzleTowardsTheTargetAtMuzzleHeight) {
    auto& rifle = Firearm<Tarnfield::Rifle>(Data("rifle"));
    Register(rifle);
    rifle.Activate();
    scene.Run(0.2f);
    // The target is 10 units ahead of the muzzle at (0, 1, 0.5) and 1 below it. Aiming straight at
    // it would give a forward of about (0, -0.1, 0.995), well outside the tolerance below.
    rifle.FireIfPossible(Vector3(0, 0, 10.5f));
    auto flying = Flying();
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_TRUE(
        Engine::Math::Approximately(flying[0]->GetTransform().Position(), Vector3(0, 1, 0.5f), 1e-4f));
    EXPECT_TRUE(Engine::Math::Approximately(flying[0]->GetTransform().Forward(), Vector3(0, 0, 1), 1e-4f));
    EXPECT_TRUE(rifle.fireFx->IsPlaying());
    scene.Step(0.03f); // one physics step at least
    const Vector3 v = flying[0]->GetComponent<Engine::Rigidbody>()->Velocity();
    EXPECT_GT(v.z, 1.0f);
    EXPECT_NEAR(v.x, 0, 1e-4f);
    EXPECT_NEAR(v.y, 0, 1e-4f);
}

TEST_F(WeaponTest, AShotgunShotSendsThreeBulletsAtZeroAndTenDegreesEitherSide) {
    auto& shotgun = Firearm<Tarnfield::Shotgun>(Data("shotgun"));
    Register(shotgun);
    shotgun.Activate();
    scene.Run(0.2f);
    // The target's height of 5 differs from the muzzle's 1, so a bullet aimed at the target itself
    // would climb and fail the forward.y check.
    shotgun.FireIfPossible(Vector3(0, 5, 20));
    auto flying = Flying();
    ASSERT_EQ(flying.size(), 3u);
    std::vector<float> yaws;
    for (auto* bullet : flying) {
        const Vector3 forward = bullet->GetTransform().Forward();
        EXPECT_NEAR(forward.y, 0, 1e-4f) << "in the horizontal plane";
        EXPECT_NEAR(bullet->GetTransform().Position().y, 1, 1e-4f) << "at the muzzle's height";
        // Yaw about the vertical axis: 0 along +z, where this target lies, and positive towards
        // +x.
        yaws.push_back(glm::degrees(std::atan2(forward.x, forward.z)));
    }
    // Sorting makes the checks independent of the order in which Flying returns the bullets.
    std::sort(yaws.begin(), yaws.end());
    EXPECT_NEAR(yaws[0], -10, 1e-3f);
    EXPECT_NEAR(yaws[1], 0, 1e-3f);
    EXPECT_NEAR(yaws[2], 10, 1e-3f);
    EXPECT_EQ(shotgun.Ammo(), 9) << "one round for the fan";
    EXPECT_EQ(Shots(), 1);
    EXPECT_TRUE(shotgun.fireFx->IsPlaying());
}

// The first shot waits one period from the start, and each next one a period after the last; slowed time
// stretches the periods in real time by the same factor.
class FireRateTest : public WeaponTest, public ::testing::WithParamInterface<float> {};

TEST_P(FireRateTest, FireRateTwoFiresAtMostOneShotPerHalfSecondOfGameTime) {
    const float scale = GetParam();
    Engine::Time::SetTimeScale(scale);
    auto& pistol = Firearm<Pistol>(Data("pistol", 2), 100);
    Register(pistol);
    pistol.Activate();
    std::vector<double> game, real;
    // With a period of 0.5 s the fourth shot is due at 2 s and the fifth at 2.5 s. Stopping at 2.2
    // s leaves room for shots that land a frame late, without letting a fifth in.
    while (Engine::Time::Now() < 2.2) {
        scene.Step(1.0f / 60.0f);
        const int before = Shots();
        pistol.FireIfPossible(Vector3(0, 0, 10));
        // A shot is recognised by the rise in Shots, so calls refused by the fire rate record no
        // time.
        if (Shots() == before) continue;
        game.push_back(Engine::Time::Now());
        real.push_back(Engine::Time::UnscaledTime());
    }
    // An assertion that ends the test, because the checks below index into the list.
    ASSERT_EQ(game.size(), 4u) << "shots at 0.5, 1, 1.5 and 2 s of game time";
    EXPECT_GE(game[0], 0.5 - 1e-6);
    for (size_t i = 1; i < game.size(); ++i) {
        EXPECT_GE(game[i] - game[i - 1], 0.5 - 1e-6);
        // At scale 0.2 the real gap must be at least 0.5 / 0.2 = 2.5 s, while the game-time gap
        // stays 0.5 s.
        EXPECT_GE(real[i] - real[i - 1], 0.5 / scale - 1e-4);
    }
    EXPECT_EQ(pistol.Ammo(), 96);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, FireRateTest, ::testing::Values(1.0f, 0.2f));

// A pool that hands out nothing (no pool under the key, or a pool without copies) makes no shot at all: no
// bullet, no muzzle flash, no round spent or stored, no cue, and the weapon tries again next frame.
struct EmptyPoolCase {
    // Becomes the suffix of the test's name, so it must be unique and free of spaces and
    // punctuation.
    const char* name;
    // Zero gives a pool that exists but has no copies to hand out.
    int poolSize;
    const char* bulletKey;
    bool shotgun;
};

class EmptyPoolTest : public ::testing::TestWithParam<EmptyPoolCase>, public Testing::WeaponFixture {};

TEST_P(EmptyPoolTest, AShotWithoutABulletFromThePoolIsNoShot) {
    const EmptyPoolCase& c = GetParam();
    Build(c.poolSize);
    // The concrete type matters just for creation and for reaching the flash; everything after the
    // branch goes through the base class.
    Tarnfield::FirearmWeaponBase* gun = nullptr;
    Engine::ParticleSystem* flash = nullptr;
    if (c.shotgun) {
        auto& w = Firearm<Tarnfield::Shotgun>(Data("gun"), 5, c.bulletKey);
        flash = w.fireFx.Get();
        gun = &w;
    } else {
        auto& w = Firearm<Pistol>(Data("gun"), 5, c.bulletKey);
        flash = w.fireFx.Get();
        gun = &w;
    }
    Register(*gun);
    gun->Activate();
    scene.Run(0.2f);
    // Drops what was logged during setup, so the error count at the end covers the three tries
    // alone.
    scene.ClearLog();
    // Three errors for three calls show that each call got as far as the pool: a failed try does
    // not start a new fire-rate wait.
    for (int i = 0; i < 3; ++i) {
        gun->FireIfPossible(Vector3(0, 0, 10));
        scene.Step();
    }
    EXPECT_EQ(gun->Ammo(), 5);
    EXPECT_EQ(Prefs::GetInt("gunammo", -99), 5);
    EXPECT_EQ(ButtonText("gun"), "5");
    EXPECT_FALSE(flash->IsPlaying());
    EXPECT_EQ(Shots(), 0);
    EXPECT_EQ(scene.CountLogged(LogLevel::Error, ""), 3) << "the pool says why, at each try";
}

INSTANTIATE_TEST_SUITE_P(Pools, EmptyPoolTest,
                         ::testing::Values(EmptyPoolCase{"NoPoolPistol", 6, "missing", false},
                                           EmptyPoolCase{"NoPoolShotgun", 6, "missing", true},
                                           EmptyPoolCase{"NoCopiesPistol", 0, "bullet", false},
                                           EmptyPoolCase{"NoCopiesShotgun", 0, "bullet", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeaponTest, BuyingAmmunitionFillsEveryOwnedFirearmByItsOwnCount) {
    // The sniper is not a default weapon, so this stored 1 is what makes it owned; the shotgun
    // below has no such entry and stays locked.
    Prefs::SetInt("sniper", 1);
    auto& pistol = Firearm<Pistol>(Data("pistol"), 3);
    auto& sniper = Firearm<Tarnfield::Sniper>(Data("sniper", 1, false), 2);
    auto& rifle = Firearm<Tarnfield::Rifle>(Data("rifle"), 0);
    auto& locked = Firearm<Tarnfield::Shotgun>(Data("shotgun", 1, false), 4);
    sniper.boughtAmmoCount = 5;
    rifle.boughtAmmoCount = 20;
    // The element type is spelled out because the four pointers have different types, from which a
    // plain braced list could not deduce one.
    for (Tarnfield::FirearmWeaponBase* gun :
         std::initializer_list<Tarnfield::FirearmWeaponBase*>{&pistol, &sniper, &rifle, &locked})
        Register(*gun);
    // The 30 is not what the weapons receive: each adds its own boughtAmmoCount, so the sniper
    // goes from 2 to 7 and the rifle from 0 to 20. The pistol keeps its preset and goes from 3 to
    // 13.
    BuyAmmoButton::OnAmmoBoughtEventArgs args{30};
    BuyAmmoButton::OnAmmoBought->Raise(nullptr, args);
    EXPECT_EQ(pistol.Ammo(), 13);
    EXPECT_EQ(sniper.Ammo(), 7);
    EXPECT_EQ(rifle.Ammo(), 20);
    EXPECT_EQ(locked.Ammo(), 4) << "a weapon not owned gets nothing";
    EXPECT_EQ(Prefs::GetInt("pistolammo", -99), 13);
    EXPECT_EQ(Prefs::GetInt("sniperammo", -99), 7);
    EXPECT_EQ(Prefs::GetInt("rifleammo", -99), 20);
    EXPECT_EQ(ButtonText("rifle"), "20");
    EXPECT_EQ(Prefs::GetInt("shotgunammo", -99), 4) << "stored at its registration only";
}

// Counts at the edges: buying more than the largest count stops there instead of wrapping negative, and
// a negative count set by code is 0, since a stored negative count would read as none stored.
TEST_F(WeaponTest, AmmunitionStaysWithinZeroAndTheLargestCount) {
    // Leaves room for 3 more rounds, fewer than the 10 a pistol gains per purchase, so an
    // unchecked addition would overflow.
    auto& pistol = Firearm<Pistol>(Data("pistol"), std::numeric_limits<int32_t>::max() - 3);
    Register(pistol);
    BuyAmmoButton::OnAmmoBought->Raise(nullptr, {});
    EXPECT_EQ(pistol.Ammo(), std::numeric_limits<int32_t>::max());
    pistol.SetAmmo(-4);
    EXPECT_EQ(pistol.Ammo(), 0);
    EXPECT_EQ(Prefs::GetInt("pistolammo", -99), 0);
}

TEST_F(WeaponTest, EquippingLocksTheWheelButtonAndUnequippingFreesIt) {
    auto& pistol = Firearm<Pistol>(Data("pistol"));
    Register(pistol);
    pistol.Activate();
    EXPECT_TRUE(pistol.GetSceneObject().ActiveSelf());
    // Index 0 is this pistol's button, as it is the one weapon registered here.
    EXPECT_FALSE(menu->ButtonSelectable(0));
    pistol.Deactivate();
    EXPECT_FALSE(pistol.GetSceneObject().ActiveSelf());
    EXPECT_TRUE(menu->ButtonSelectable(0));
}

// A strike hurts every damageable object within reach on the target layers, and counts as a shot also when
// it hits nothing.
TEST_F(WeaponTest, AKnifeStrikesEverythingDamageableInReach) {
    // Makes a sphere of radius 0.25 on the given layer. Without a Dummy it returns null, as there
    // are no hits to read from such an object.
    auto body = [&](const char* name, Vector3 at, int layer, bool damageable) -> Testing::Dummy* {
        Engine::SceneObject& o = scene.CreateObject(name);
        o.SetLayer(layer);
        o.GetTransform().SetPosition(at);
        o.AddComponent<Engine::SphereCollider>().radius = 0.25f;
        if (!damageable) return nullptr;
        auto& d = o.AddComponent<Testing::Dummy>();
        // More than one strike's damage of 3, so a hit does not use up the target's health.
        d.initialHealth = 10;
        return &d;
    };
    Engine::SceneObject& holder = scene.CreateObject("Knife", &player->GetTransform());
    Knife& knife = holder.AddComponent<Knife>();
    knife.data = Data("knife", 1);
    knife.damage = 3;
    knife.damageRange = 1.5f;
    knife.damagePoint =
        Engine::Ref<Engine::Transform>(scene.CreateObject("Point", &holder.GetTransform()).GetTransform());
    // With the holder at the origin the strike is centred on (0, 0, 1). Near and Side are 1 unit
    // away, inside the range of 1.5; Far is 3 away, and its radius of 0.25 does not bring it into
    // reach. OtherLayer sits right at the centre, so its layer alone must spare it.
    knife.damagePoint->SetLocalPosition(Vector3(0, 0, 1));
    Testing::Dummy* near = body("Near", Vector3(0, 0, 2), TargetLayer, true);
    Testing::Dummy* side = body("Side", Vector3(1, 0, 1), TargetLayer, true);
    Testing::Dummy* far = body("Far", Vector3(0, 0, 4), TargetLayer, true);
    Testing::Dummy* other = body("OtherLayer", Vector3(0, 0, 1), 0, true);
    body("Wall", Vector3(-1, 0, 1), TargetLayer, false);
    // Outlasts the first period, which is 1 s at a rate of 1.
    scene.Run(1.1f);
    knife.FireIfPossible(Vector3(0, 0, 2));
    EXPECT_EQ(near->hits, std::vector<int32_t>{3});
    EXPECT_EQ(side->hits, std::vector<int32_t>{3});
    EXPECT_TRUE(far->hits.empty());
    EXPECT_TRUE(other->hits.empty());
    EXPECT_EQ(Shots(), 1);

    // Moves the strike 10 units behind the holder, away from every body, so the remaining strikes
    // have nothing to hit.
    knife.damagePoint->SetLocalPosition(Vector3(0, 0, -10));
    // No time has passed since the first strike, so this call falls inside its period and must not
    // count.
    knife.FireIfPossible(Vector3(0));
    EXPECT_EQ(Shots(), 1) << "the fire rate holds strikes apart too";
    scene.Run(1.0f);
    knife.FireIfPossible(Vector3(0));
    EXPECT_EQ(Shots(), 2) << "a strike at nothing still counts";
    EXPECT_EQ(near->hits.size(), 1u);
}
