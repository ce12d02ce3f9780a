// The shop from the player's side: the panel with its priced buttons on the wallet, the weapon wheel and
// the character's firearms and health, and the zones that open the panel.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <filesystem>
#include <fstream>

#include "Brackwater/RegisterTypes.h"
#include "Engine/Animation/AnimatorStateMachine.h"
#include "Engine/Content/ContentError.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Registry/EngineTypes.h"
#include "Engine/Services/Prefs.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Text.h"
#include "Harness/TempFolder.h"
#include "PlayerFixture.h"
#include "Tarnfield/Damageable/Enemy/BasicEnemy.h"
#include "Tarnfield/EconomyController.h"
#include "Tarnfield/MenuTutorial.h"
#include "Tarnfield/Pistol.h"
#include "Tarnfield/Player/FireController.h"
#include "Tarnfield/Player/PlayerHealthController.h"
#include "Tarnfield/Player/WeaponMenuController.h"
#include "Tarnfield/RegisterTypes.h"
#include "Tarnfield/Rifle.h"
#include "Tarnfield/Shop/BuyAmmoButton.h"
#include "Tarnfield/Shop/BuyHealthButton.h"
#include "Tarnfield/Shop/BuyWeaponButton.h"
#include "Tarnfield/Shop/ExitButton.h"
#include "Tarnfield/Shop/Shop.h"
#include "Tarnfield/Shop/ShopManager.h"
#include "WeaponFixture.h"

using Brackwater::Manager::GameManager;
using Engine::AssetRef;
using Engine::HapticKind;
using Engine::SceneObject;
using Engine::Vector3;
using Tarnfield::EconomyController;
using Tarnfield::WeaponData;
using Tarnfield::Player::PlayerHealthController;
using Tarnfield::Player::WeaponMenuController;
using Tarnfield::Shop::BuyAmmoButton;
using Tarnfield::Shop::BuyHealthButton;
using Tarnfield::Shop::BuyWeaponButton;
using Tarnfield::Shop::ExitButton;
using Tarnfield::Shop::ShopManager;

namespace {

template <class B> struct Priced : B { using B::price; };
struct WeaponButton : Priced<BuyWeaponButton> {
    using BuyWeaponButton::weaponData;
};
struct TestHealth : PlayerHealthController {
    using PlayerHealthController::initialHealth;
};
struct Enemy : Tarnfield::Damageable::Enemy::BasicEnemy {
    using EnemyBase::damageAmount;
};

AssetRef<WeaponData> MakeData(const std::string& key, bool isDefault) {
    auto data = std::make_shared<WeaponData>();
    data->SetName(key);
    data->buttonInfo.key = key;
    data->buttonInfo.name = key;
    data->range = 20;
    data->isDefault = isDefault;
    data->animationParameter = key == "pistol" ? "HasPistol" : "HasRifle";
    return AssetRef<WeaponData>(std::shared_ptr<const WeaponData>(data));
}

void Press(Engine::Component& button) {
    button.GetComponent<Engine::Button>()->OnPointerClick({});
}

bool Pressable(Engine::Component& button) {
    return button.GetComponent<Engine::Button>()->Interactable();
}

// The game with the shop panel: the managers and one level, the wheel with the pistol (owned by default)
// and the rifle (for sale), the character with its wallet, health (100) and both guns, and the panel with a
// weapon button for each gun, an ammunition, a health and an exit button. The panel is created with the
// scene, before the wallet's first frame, as the shop scene has it.
class ShopTest : public Testing::PlayerFixture {
protected:
    void BuildShop(int32_t storedCoins, int32_t weaponPrice = 30, int32_t ammoPrice = 10,
                   int32_t healthPrice = 15) {
        Engine::Prefs::SetInt(EconomyController::CoinKey, storedCoins);
        Build(1, true, {{"bullet", Testing::BulletTemplate(), 4}});
        joystick = &MakeJoystick();
        GameManager::Instance()->joystick = *joystick;

        SceneObject& canvas = scene.CreateObject("WheelCanvas");
        canvas.AddComponent<Engine::Canvas>();
        SceneObject& wheel = scene.CreateObject("WeaponMenu", &canvas.GetTransform());
        wheel.AddComponent<Engine::RectTransform>();
        menu = &wheel.AddComponent<Engine::RadialMenu>();

        SceneObject& object = scene.CreateObject("Player");
        object.SetActive(false);
        object.SetTag("Player");
        object.AddComponent<Engine::CapsuleCollider>().center = {0, 1, 0};
        SceneObject& model = scene.CreateObject("Model", &object.GetTransform());
        auto machine = std::make_shared<Engine::AnimatorStateMachine>("Shop Player Animator");
        for (const char* name : {"IsWalking", "IsFiring", "IsDead", "HasPistol", "HasRifle"})
            machine->AddBool(name);
        machine->AddFloat("WalkingSpeed");
        machine->AddState("Idle");
        animator = &model.AddComponent<Engine::Animator>();
        animator->SetController(machine);
        health = &object.AddComponent<TestHealth>();
        wallet = &object.AddComponent<EconomyController>();
        player = &object.AddComponent<Tarnfield::Player::PlayerWrapper>();
        object.GetComponent<Engine::Rigidbody>()->useGravity = false;
        object.AddComponent<Tarnfield::Player::FireController>();
        pistol = &Gun<Tarnfield::Pistol>(object, pistolData, 3, 5);
        rifle = &Gun<Tarnfield::Rifle>(object, rifleData, 0, 7);

        SceneObject& wheelController = scene.CreateObject("WeaponWheel");
        wheelController.SetActive(false);
        controller = &wheelController.AddComponent<WeaponMenuController>();
        controller->weaponDataList = {pistolData, rifleData};
        wheelController.SetActive(true);

        panel = &scene.CreateObject("ShopPanel");
        panel->SetActive(false);
        shop = &panel->AddComponent<ShopManager>();
        buyRifle = &Button<WeaponButton>("BuyRifle", weaponPrice);
        buyRifle->weaponData = rifleData;
        buyPistol = &Button<WeaponButton>("BuyPistol", 1);
        buyPistol->weaponData = pistolData;
        buyAmmo = &Button<Priced<BuyAmmoButton>>("BuyAmmo", ammoPrice);
        buyHealth = &Button<Priced<BuyHealthButton>>("BuyHealth", healthPrice);
        exit = &scene.CreateObject("Exit", &panel->GetTransform()).AddComponent<ExitButton>();
        panel->SetActive(true);
        object.SetActive(true);
        scene.Step(Step); // the level loads, the wallet takes the stored count, the panel hides
    }
    // Walks into a shop: its buttons can only be pressed while the panel is shown.
    void OpenShop() { shop->Activate(); }

    template <class W>
    Testing::Exposed<W>& Gun(SceneObject& owner, AssetRef<WeaponData> data, int32_t ammo, int32_t bought) {
        Engine::Template weapon("Weapon");
        weapon.root.name = data->WeaponKey();
        weapon.root.AddChild("Muzzle").position = Vector3(0, 1, 0.5f);
        weapon.root.Add<Testing::Exposed<W>>([=](Testing::Exposed<W>& w, Engine::CopyContext& c) {
            w.data = data;
            w.ammo = ammo;
            w.boughtAmmoCount = bought;
            w.bulletKey = "bullet";
            w.muzzle = c.Find<Engine::Transform>("Muzzle");
        });
        return *scene.Instantiate(weapon, &owner.GetTransform()).GetComponent<Testing::Exposed<W>>();
    }

    template <class B> B& Button(const std::string& name, int32_t price) {
        SceneObject& o = scene.CreateObject(name, &panel->GetTransform());
        auto& button = o.AddComponent<B>();
        button.price = price;
        scene.CreateObject("Price", &o.GetTransform()).AddComponent<Engine::Text>();
        return button;
    }

    std::string Label(Engine::Component& button) {
        return button.GetComponentInChildren<Engine::Text>(true)->text;
    }
    int32_t Stored(const std::string& key) { return Engine::Prefs::GetInt(key, -1); }
    std::vector<std::string> WheelKeys() const {
        std::vector<std::string> keys;
        for (int i = 0; i < menu->SlotCount(); ++i)
            keys.push_back(menu->ButtonKey(i));
        return keys;
    }

    // An enemy standing on the character for one hit, then taken away.
    void Hurt(int32_t damage) {
        SceneObject& o = scene.CreateObject("Enemy");
        o.GetTransform().SetPosition(player->GetTransform().Position() + Vector3(0, 1, 0));
        o.AddComponent<Engine::SphereCollider>().isTrigger = true;
        o.AddComponent<Enemy>().damageAmount = damage;
        const int32_t before = health->Health();
        ASSERT_TRUE(scene.RunUntil([&] { return health->Health() < before; }, 0.5f, 50.0f));
        o.GetTransform().SetPosition({50, 0, 50});
        Wait(1.1f); // past the character's protection after a hit
    }

    AssetRef<WeaponData> pistolData = MakeData("pistol", true), rifleData = MakeData("rifle", false);
    Engine::RadialMenu* menu = nullptr;
    TestHealth* health = nullptr;
    EconomyController* wallet = nullptr;
    Testing::Exposed<Tarnfield::Pistol>* pistol = nullptr;
    Testing::Exposed<Tarnfield::Rifle>* rifle = nullptr;
    WeaponMenuController* controller = nullptr;
    SceneObject* panel = nullptr;
    ShopManager* shop = nullptr;
    WeaponButton* buyRifle = nullptr;
    WeaponButton* buyPistol = nullptr;
    Priced<BuyAmmoButton>* buyAmmo = nullptr;
    Priced<BuyHealthButton>* buyHealth = nullptr;
    ExitButton* exit = nullptr;
};

} // namespace

TEST_F(ShopTest, TheScenesFirstFrameHidesThePanelWithItsButtonsOnTheStoredCount) {
    BuildShop(30);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(shop->IsActive());
    EXPECT_EQ(Label(*buyRifle), "30");
    EXPECT_EQ(Label(*buyAmmo), "10");
    EXPECT_TRUE(Pressable(*buyRifle));
    EXPECT_FALSE(Pressable(*buyPistol)) << "a default weapon is never for sale";
    EXPECT_TRUE(Pressable(*buyAmmo));
    EXPECT_FALSE(Pressable(*buyHealth)) << "at full health there is nothing to buy";
    EXPECT_EQ(WheelKeys(), (std::vector<std::string>{"pistol"}));
}

TEST_F(ShopTest, BuyingAWeaponWithExactlyItsPriceUnlocksAddsAndEquipsIt) {
    BuildShop(30);
    OpenShop();
    Engine::Haptics::ClearRecord();

    Press(*buyRifle);
    EXPECT_EQ(wallet->CoinCount(), 0);
    EXPECT_EQ(Stored(std::string(EconomyController::CoinKey)), 0);
    EXPECT_EQ(Stored("rifle"), 1);
    EXPECT_EQ(WheelKeys(), (std::vector<std::string>{"pistol", "rifle"}));
    EXPECT_EQ(controller->SelectedWeaponData(), rifleData);
    EXPECT_TRUE(rifle->GetSceneObject().ActiveSelf()) << "in hand";
    EXPECT_FALSE(pistol->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(animator->GetBool("HasRifle"));
    EXPECT_FALSE(Pressable(*buyRifle)) << "off sale in the same press";
    EXPECT_FALSE(Pressable(*buyAmmo)) << "nothing left to pay with";
    EXPECT_EQ(
        scene.CountLogged(Engine::LogLevel::Info, "<color=blue>New weapon is unlocked! : rifle</color>"), 1);
    EXPECT_EQ(scene.Haptics(), (std::vector<HapticKind>{HapticKind::Selection}));
}

// Whether the weapon button is on sale after the wallet's first count: a weapon bought in an earlier run
// stays off sale however many coins there are.
struct SaleCase {
    const char* what;
    int32_t coins;
    bool boughtEarlier;
    bool pressable;
};

class ShopSaleTest : public ShopTest, public ::testing::WithParamInterface<SaleCase> {};

TEST_P(ShopSaleTest, AWeaponIsForSaleOnlyWhileLockedAndAffordable) {
    const SaleCase& c = GetParam();
    if (c.boughtEarlier) Engine::Prefs::SetInt("rifle", 1);
    BuildShop(c.coins);
    EXPECT_EQ(Pressable(*buyRifle), c.pressable);
    EXPECT_EQ(WheelKeys().size(), c.boughtEarlier ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShopSaleTest,
                         ::testing::Values(SaleCase{"ExactlyThePrice", 30, false, true},
                                           SaleCase{"OneBelow", 29, false, false},
                                           SaleCase{"BoughtInAnEarlierRun", 1000, true, false},
                                           SaleCase{"BoughtEarlierNoCoins", 0, true, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(ShopTest, AmmunitionGoesToEveryOwnedFirearmByItsOwnCount) {
    BuildShop(50);
    OpenShop();
    Press(*buyAmmo);
    EXPECT_EQ(wallet->CoinCount(), 40);
    EXPECT_EQ(pistol->Ammo(), 3 + 5);
    EXPECT_EQ(rifle->Ammo(), 0) << "a locked firearm gets nothing";
    EXPECT_EQ(Stored("pistolammo"), 8);

    Press(*buyRifle);
    EXPECT_EQ(wallet->CoinCount(), 10);
    Press(*buyAmmo);
    EXPECT_EQ(wallet->CoinCount(), 0);
    EXPECT_EQ(pistol->Ammo(), 8 + 5);
    EXPECT_EQ(rifle->Ammo(), 0 + 7);
    EXPECT_EQ(Stored("rifleammo"), 7);
    EXPECT_FALSE(Pressable(*buyAmmo));
}

// Each listener gets the pressed button and the button's own values, on every press.
TEST_F(ShopTest, PurchaseEventsCarryTheSenderAndTheButtonsValues) {
    BuildShop(1000, 30, 12, 15);
    std::vector<std::string> heard;
    auto name = [](Engine::Object* sender) {
        return static_cast<Engine::Component*>(sender)->GetSceneObject().Name();
    };
    BuyWeaponButton::OnWeaponBought->Subscribe(
        static_cast<const Engine::Object*>(panel->GetComponent<ShopManager>().Get()),
        [&](Engine::Object* s, const BuyWeaponButton::OnWeaponBoughtEventArgs& a) {
            heard.push_back(name(s) + " " + std::to_string(a.Price) + " " + a.WeaponData->WeaponKey());
        });
    BuyAmmoButton::OnAmmoBought->Subscribe(
        static_cast<const Engine::Object*>(shop),
        [&](Engine::Object* s, const BuyAmmoButton::OnAmmoBoughtEventArgs& a) {
            heard.push_back(name(s) + " " + std::to_string(a.Price));
        });
    BuyHealthButton::OnHealthBought->Subscribe(
        static_cast<const Engine::Object*>(shop),
        [&](Engine::Object* s, const BuyHealthButton::OnHealthBoughtEventArgs& a) {
            heard.push_back(name(s) + " " + std::to_string(a.Price) + " " + std::to_string(a.HealthAmount));
        });
    Hurt(50);
    OpenShop();
    Press(*buyAmmo);
    Press(*buyAmmo);
    Press(*buyHealth);
    Press(*buyRifle);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"BuyAmmo 12", "BuyAmmo 12", "BuyHealth 15 10", "BuyRifle 30 rifle"}));
    EXPECT_EQ(wallet->CoinCount(), 1000 - 12 - 12 - 15 - 30);
}

// The health purchase is real: paid for, healing 10 up to the starting health, offered only to a living,
// hurt character; the offer follows hits and heals while the coin count stays.
TEST_F(ShopTest, HealthIsBoughtUpToTheStartingHealth) {
    BuildShop(100);
    EXPECT_EQ(health->Health(), 100);
    EXPECT_FALSE(Pressable(*buyHealth));

    OpenShop();
    Hurt(25);
    EXPECT_EQ(health->Health(), 75);
    EXPECT_TRUE(Pressable(*buyHealth)) << "the hit alone makes it pressable";
    Press(*buyHealth);
    EXPECT_EQ(health->Health(), 85);
    EXPECT_EQ(wallet->CoinCount(), 85);
    Press(*buyHealth);
    Press(*buyHealth);
    EXPECT_EQ(health->Health(), 100) << "95 + 10 stops at the starting health";
    EXPECT_EQ(wallet->CoinCount(), 55);
    EXPECT_FALSE(Pressable(*buyHealth)) << "full again in the same press";

    Hurt(100);
    EXPECT_LE(health->Health(), 0);
    EXPECT_FALSE(Pressable(*buyHealth)) << "a dead character is not brought back by a purchase";
}

TEST_F(ShopTest, HealthCannotBeBoughtWithoutThePrice) {
    BuildShop(14);
    OpenShop();
    Hurt(50);
    EXPECT_FALSE(Pressable(*buyHealth));
    Press(*buyHealth);
    EXPECT_EQ(health->Health(), 50);
    EXPECT_EQ(wallet->CoinCount(), 14);
}

TEST_F(ShopTest, TheExitButtonClosesThePanelWithASelectionCue) {
    BuildShop(0);
    OpenShop();
    EXPECT_TRUE(panel->ActiveSelf());
    Engine::Haptics::ClearRecord();
    Press(*exit);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(shop->IsActive());
    EXPECT_EQ(scene.Haptics(), (std::vector<HapticKind>{HapticKind::Selection}));
}

namespace {

// The weapon wheel's hint beside the shop. It is made before the game, so its first frame subscribes before
// the first load.
struct HintCase {
    const char* what;
    bool boughtInAnEarlierRun;
};

class ShopHintTest : public ShopTest, public ::testing::WithParamInterface<HintCase> {
protected:
    void BuildWithHint(int32_t coins) {
        SceneObject& canvas = scene.CreateObject("HintCanvas");
        canvas.AddComponent<Engine::Canvas>();
        SceneObject& object = scene.CreateObject("MenuTutorial", &canvas.GetTransform());
        object.AddComponent<Engine::RectTransform>();
        hintText = &scene.CreateObject("Label", &object.GetTransform()).AddComponent<Engine::Text>();
        hint = &object.AddComponent<Tarnfield::MenuTutorial>();
        hint->tutorialText = *hintText;
        BuildShop(coins);
    }
    bool HintShown() const { return hint->GetSceneObject().ActiveSelf(); }

    Tarnfield::MenuTutorial* hint = nullptr;
    Engine::Text* hintText = nullptr;
};

} // namespace

TEST_P(ShopHintTest, OnlyTheFirstWeaponPurchaseEverBringsTheWheelHintBack) {
    const HintCase& c = GetParam();
    const std::string shownKey(Tarnfield::MenuTutorial::PrefKeyShop);
    Engine::Prefs::SetInt(Tarnfield::MenuTutorial::PrefKeyDefault, 1); // the wheel has been used
    if (c.boughtInAnEarlierRun) Engine::Prefs::SetInt(shownKey, 1);
    BuildWithHint(100);
    ASSERT_FALSE(HintShown()) << "the load leaves the hint of a used wheel hidden";
    // A second weapon for sale, so that a later purchase in the same run is a real one too.
    WeaponButton& buyShotgun = Button<WeaponButton>("BuyShotgun", 20);
    buyShotgun.weaponData = MakeData("shotgun", false);
    OpenShop();
    hintText->text = "";

    Press(*buyRifle);
    ASSERT_EQ(Stored("rifle"), 1);
    EXPECT_EQ(HintShown(), !c.boughtInAnEarlierRun) << c.what;
    EXPECT_EQ(Stored(shownKey), 1) << c.what;
    if (!c.boughtInAnEarlierRun) {
        EXPECT_EQ(hintText->text, "TAP & HOLD TO SELECT WEAPON");
        scene.Run(0.3f);
        EXPECT_GT(hint->GetTransform().LocalScale().x, 1.05f) << "pulsing";
    }
    Brackwater::Manager::LevelManager::StopLevel(true);
    ASSERT_FALSE(HintShown()) << "a stop hides it";

    ASSERT_TRUE(Pressable(buyShotgun));
    Press(buyShotgun);
    ASSERT_EQ(Stored("shotgun"), 1);
    EXPECT_FALSE(HintShown()) << c.what << ": a later purchase leaves it hidden";
    EXPECT_EQ(Stored(shownKey), 1);
}

INSTANTIATE_TEST_SUITE_P(Runs, ShopHintTest,
                         ::testing::Values(HintCase{"FirstPurchase", false},
                                           HintCase{"BoughtInAnEarlierRun", true}),
                         [](const auto& info) { return std::string(info.param.what); });

namespace {

// Two shop zones and a panel, and things that walk into the zones: kinematic bodies moved by the test.
class ShopZoneTest : public ::testing::Test {
protected:
    ShopZoneTest() {
        panel = &scene.CreateObject("ShopPanel");
        shop = &panel->AddComponent<ShopManager>();
        exit = &scene.CreateObject("Exit", &panel->GetTransform()).AddComponent<ExitButton>();
        for (float x : {0.0f, 20.0f}) {
            SceneObject& zone = scene.CreateObject("ShopZone");
            zone.GetTransform().SetPosition({x, 0, 0});
            auto& box = zone.AddComponent<Engine::BoxCollider>();
            box.size = {4, 4, 4};
            box.isTrigger = true;
            zone.AddComponent<Tarnfield::Shop::Shop>();
        }
        scene.Step(Step);
        Engine::Haptics::ClearRecord();
    }

    SceneObject& Walker(const std::string& name, const std::string& tag) {
        SceneObject& o = scene.CreateObject(name);
        o.SetTag(tag);
        o.GetTransform().SetPosition({10, 0, 0});
        o.AddComponent<Engine::Rigidbody>().isKinematic = true;
        o.AddComponent<Engine::SphereCollider>().radius = 0.5f;
        scene.Step(Step);
        return o;
    }
    void MoveTo(SceneObject& o, Vector3 at) {
        o.GetTransform().SetPosition(at);
        scene.Step(Step);
        scene.Step(Step);
    }
    int Cues() const {
        int n = 0;
        for (HapticKind kind : scene.Haptics())
            n += kind == HapticKind::LightImpact;
        return n;
    }

    static constexpr float Step = 0.02f;
    Testing::TestScene scene;
    SceneObject* panel = nullptr;
    ShopManager* shop = nullptr;
    ExitButton* exit = nullptr;
};

} // namespace

TEST_F(ShopZoneTest, OnlyThePlayerOpensTheSinglePanel) {
    EXPECT_FALSE(panel->ActiveSelf()) << "hidden on its first frame";
    EXPECT_EQ(ShopManager::Instance().Get(), shop) << "found while hidden";

    for (const char* tag : {"Enemy", "Bullet", "Untagged"}) {
        SceneObject& stranger = Walker(tag, tag);
        MoveTo(stranger, {0, 0, 0});
        EXPECT_FALSE(panel->ActiveSelf()) << tag;
        scene.Destroy(stranger);
    }
    EXPECT_EQ(Cues(), 0);

    SceneObject& player = Walker("Player", "Player");
    MoveTo(player, {0, 0, 0});
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_TRUE(shop->IsActive());
    EXPECT_EQ(Cues(), 1);

    MoveTo(player, {10, 0, 0});
    EXPECT_TRUE(panel->ActiveSelf()) << "walking out leaves it open";

    Press(*exit);
    EXPECT_FALSE(panel->ActiveSelf());
    MoveTo(player, {20, 0, 0});
    EXPECT_TRUE(panel->ActiveSelf()) << "the other zone opens the same panel";
    EXPECT_EQ(Cues(), 2);

    MoveTo(player, {0, 0, 0});
    EXPECT_EQ(Cues(), 3) << "every entry opens it again with its cue, also when it is open";
}

// The panel, its buttons and a zone as the shop scene authors them; a price below 1 is refused at load.
TEST(ShopContent, ThePanelAndAZoneLoadWithTheirPrices) {
    Engine::RegisterEngineTypes();
    Brackwater::RegisterTypes();
    Tarnfield::RegisterTypes();
    for (int price : {25, 0}) {
        SCOPED_TRACE(price);
        Testing::TempFolder content;
        std::filesystem::create_directories(content.Path() / "assets");
        std::ofstream(content.Path() / "assets" / "RifleData.json")
            << R"({"type": "Tarnfield.WeaponData", "fields": {"buttonInfo": {"key": "rifle", "name": "Rifle"}}})";
        std::ofstream(content.Path() / "scene.json") << R"({"objects": [
            {"name": "ShopPanel", "components": [{"type": "Tarnfield.Shop.ShopManager"}], "children": [
                {"name": "BuyRifle", "components": [{"type": "Tarnfield.Shop.BuyWeaponButton",
                    "fields": {"price": )" << price << R"(, "weaponData": "RifleData"}}],
                 "children": [{"name": "Price", "components": [{"type": "Engine.Text"}]}]},
                {"name": "BuyAmmo", "components": [{"type": "Tarnfield.Shop.BuyAmmoButton"}]},
                {"name": "BuyHealth", "components": [{"type": "Tarnfield.Shop.BuyHealthButton",
                    "fields": {"price": 40}}]},
                {"name": "Exit", "components": [{"type": "Tarnfield.Shop.ExitButton"}]}]},
            {"name": "ShopZone", "components": [{"type": "Engine.BoxCollider", "fields": {"isTrigger": true}},
                {"type": "Tarnfield.Shop.Shop"}]}]})";
        Engine::ContentLoader loader(content.Path());
        if (price < 1) {
            EXPECT_THROW(loader.LoadScene(), Engine::ContentError);
            continue;
        }
        auto sceneTemplate = loader.LoadScene();
        Testing::TestScene scene;
        scene.Load(*sceneTemplate);
        scene.Step();
        ASSERT_TRUE(ShopManager::Instance());
        EXPECT_FALSE(ShopManager::Instance()->GetSceneObject().ActiveSelf());

        EconomyController::OnCoinCountChanged->Raise(25);
        auto rifle = scene.FindFirst<BuyWeaponButton>();
        EXPECT_EQ(rifle->GetComponentInChildren<Engine::Text>(true)->text, "25");
        EXPECT_TRUE(Pressable(*rifle)) << "the authored price and weapon";
        EXPECT_TRUE(Pressable(*scene.FindFirst<BuyAmmoButton>())) << "10 when not authored";
        EXPECT_TRUE(scene.FindFirst<ExitButton>()->GetComponent<Engine::Button>());
        EXPECT_TRUE(scene.FindFirst<Tarnfield::Shop::Shop>());
    }
}
