// What the shipped scene shows the player in play: the round count of the weapon in hand and its warning
// when the gun runs dry, the flash and floating number of a hit, the "+N" of a pick-up, the coin icons
// flying into the coin counter, and a health number large enough to read on a phone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Brackwater/Manager/ActionMode.h"
#include "Brackwater/Manager/LevelManager.h"
#include "Brackwater/Manager/ObjectPooler.h"
#include "Brackwater/MoneyUI.h"
#include "Brackwater/RegisterTypes.h"
#include "Brackwater/Utility/FloatingText.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Transform.h"
#include "Engine/Input/Pointer.h"
#include "Engine/Math/Math.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Registry/EngineTypes.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Renderer.h"
#include "Engine/UI/RadialMenu.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Harness/TestScene.h"
#include "ShippedSceneFixture.h"
#include "Tarnfield/AmmoDisplay.h"
#include "Tarnfield/Collectable/Coin.h"
#include "Tarnfield/Damageable/DamageableBase.h"
#include "Tarnfield/Damageable/Enemy/EnemyBase.h"
#include "Tarnfield/Damageable/HitFeedback.h"
#include "Tarnfield/EconomyController.h"
#include "Tarnfield/FirearmWeaponBase.h"
#include "Tarnfield/RegisterTypes.h"
#include "Tarnfield/Shop/BuyAmmoButton.h"

namespace {

using Brackwater::Manager::ObjectPooler;
using Brackwater::Utility::FloatingText;
using Tarnfield::Damageable::Enemy::EnemyBase;

class PlayFeedback : public Testing::ShippedSceneFixture {
protected:
    const Engine::Vector2 touchPoint{540.0f, 500.0f};

    void ChooseOnWheel(int slot) {
        auto menu = Engine::RadialMenu::Find("WeaponMenu");
        ASSERT_TRUE(menu);
        Engine::Pointer::Feed(true, touchPoint);
        ASSERT_TRUE(scene.RunUntil([&] { return menu->IsOpen(); }, 0.6f, 50));
        const float angle = glm::radians(menu->startAngle - 360.0f * slot / menu->SlotCount());
        Engine::Pointer::Feed(true,
                              touchPoint + menu->radius * Engine::Vector2(std::cos(angle), std::sin(angle)));
        scene.Run(0.3f, 50);
        Engine::Pointer::Feed(false, Engine::Pointer::Position());
        scene.Run(0.5f, 50);
    }

    Engine::SceneObject& Player() { return *scene.Find("Player"); }
    Engine::Vector3 PlayerPosition() { return Player().GetTransform().Position(); }
    Tarnfield::FirearmWeaponBase& Pistol() {
        return *scene.Find("Player/Pistol")->GetComponent<Tarnfield::FirearmWeaponBase>();
    }
    Engine::Text& Count() { return *scene.Find("Canvas/GameUI/Ammo/Label")->GetComponent<Engine::Text>(); }
    Engine::SceneObject& Hint() { return *scene.Find("Canvas/GameUI/AmmoHint"); }
    std::string HintText() {
        return scene.Find("Canvas/GameUI/AmmoHint/Text")->GetComponent<Engine::Text>()->text;
    }

    // The labels of a floating-text pool now on screen.
    std::vector<FloatingText*> Floating(const char* tag) {
        std::vector<FloatingText*> out;
        for (auto& copy : ObjectPooler::Instance()->Copies(tag))
            if (copy && copy->GetSceneObject().ActiveInHierarchy())
                out.push_back(static_cast<FloatingText*>(copy.Get()));
        return out;
    }
    bool Shows(const char* tag, const std::string& label) {
        for (FloatingText* text : Floating(tag))
            if (text->text->text == label) return true;
        return false;
    }

    // A copy of a content template; the template is kept as long as the test, as the level keeps its own.
    Engine::SceneObject& Spawn(const char* name, const Engine::Vector3& at) {
        templates.push_back(loader.LoadTemplate(name));
        return scene.Instantiate(*templates.back(), at);
    }

    // A coin from the shipped pool, laid down once it has landed where the character stands.
    void CoinUnderThePlayer() {
        auto coin = ObjectPooler::Instance()->SpawnFromPool("coin", PlayerPosition());
        ASSERT_TRUE(coin);
        auto* c = static_cast<Tarnfield::Collectable::Coin*>(coin.Get());
        ASSERT_TRUE(scene.RunUntil([&] { return c->Collider()->Enabled(); }, 2.0f, 50)) << "it landed";
        c->GetTransform().SetPosition(PlayerPosition());
    }

    std::vector<std::shared_ptr<const Engine::Template>> templates;
};

bool SameColor(const Engine::Color& a, const Engine::Color& b) {
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
           std::abs(a.a - b.a) < 1e-4f;
}

} // namespace

// The count follows the pistol's rounds shot by shot, an ammunition box and a purchase; the knife shows the
// sign for no count; an empty pistol turns the count red and the hint names the weapon the wheel holds.
TEST_F(PlayFeedback, TheRoundCountFollowsTheWeaponInHandAndWarnsWhenItRunsDry) {
    Start();
    Tarnfield::FirearmWeaponBase& pistol = Pistol();
    auto display = scene.Find("Canvas/GameUI/Ammo")->GetComponent<Tarnfield::AmmoDisplay>();
    ASSERT_TRUE(display);
    EXPECT_EQ(Count().text, std::to_string(pistol.Ammo()));
    EXPECT_TRUE(SameColor(Count().color, display->countColor));
    EXPECT_FALSE(Hint().ActiveSelf()) << "no warning with rounds left";
    Play();

    // Fire: a barrel behind the character draws the auto-aim; every frame the label is the count.
    Spawn("Barrel", PlayerPosition() + Engine::Vector3(0, 0, -4));
    const int32_t before = pistol.Ammo();
    int mismatches = 0;
    scene.RunUntil(
        [&] {
            mismatches += Count().text != std::to_string(pistol.Ammo());
            return pistol.Ammo() <= before - 2;
        },
        5.0f, 50);
    EXPECT_LE(pistol.Ammo(), before - 2) << "the pistol fired";
    EXPECT_EQ(mismatches, 0);

    // Pick-up: an ammunition box under the character.
    const int32_t beforeBox = pistol.Ammo();
    Spawn("AmmoBox", PlayerPosition());
    scene.Run(0.1f, 50);
    EXPECT_GT(pistol.Ammo(), beforeBox);
    EXPECT_EQ(Count().text, std::to_string(pistol.Ammo()));

    // Purchase: every owned firearm takes its rounds.
    const int32_t beforeBuy = pistol.Ammo();
    Tarnfield::Shop::BuyAmmoButton::OnAmmoBought->Raise(nullptr, {10});
    scene.Step(Step);
    EXPECT_EQ(pistol.Ammo(), beforeBuy + pistol.boughtAmmoCount);
    EXPECT_EQ(Count().text, std::to_string(pistol.Ammo()));

    // Dry: red, and the warning names the knife, the only other weapon of a fresh save.
    pistol.SetAmmo(0);
    scene.Step(Step);
    EXPECT_EQ(Count().text, "0");
    EXPECT_TRUE(SameColor(Count().color, display->emptyColor));
    EXPECT_TRUE(Hint().ActiveInHierarchy());
    EXPECT_NE(HintText().find("OUT OF AMMO"), std::string::npos) << HintText();
    EXPECT_NE(HintText().find("KNIFE"), std::string::npos) << HintText();

    // Switch: the knife counts nothing; the warning goes.
    ChooseOnWheel(1);
    ASSERT_TRUE(scene.Find("Player/Knife")->ActiveSelf());
    EXPECT_EQ(Count().text, display->unlimitedText);
    EXPECT_TRUE(SameColor(Count().color, display->countColor));
    EXPECT_FALSE(Hint().ActiveSelf());

    // And back to the dry pistol: red again.
    ChooseOnWheel(0);
    EXPECT_EQ(Count().text, "0");
    EXPECT_TRUE(SameColor(Count().color, display->emptyColor));
    EXPECT_EQ(scene.CountLogged(Engine::LogLevel::Error, ""), 0) << scene.Dump(Engine::LogLevel::Error);
}

// With more weapons owned, the warning points to the firearm with the most rounds, by its wheel name.
TEST_F(PlayFeedback, TheDryWarningNamesTheOwnedFirearmWithTheMostRounds) {
    scene.Prefs().SetInt("rifle", 1);
    scene.Prefs().SetInt("rifleammo", 12);
    scene.Prefs().SetInt("shotgun", 1);
    scene.Prefs().SetInt("shotgunammo", 20);
    scene.Prefs().SetInt("sniper", 1);
    scene.Prefs().SetInt("sniperammo", 0);
    Start();
    Play();
    Pistol().SetAmmo(0);
    scene.Step(Step);
    ASSERT_TRUE(Hint().ActiveInHierarchy());
    EXPECT_NE(HintText().find("SHOTGUN HAS 20"), std::string::npos) << HintText();
    EXPECT_EQ(HintText().find("{"), std::string::npos) << "every token replaced: " << HintText();
}

// A hit that leaves the enemy alive: its number floats at it and its body flashes in its own material copies,
// then gets back the colours it had; another enemy and the shared material keep theirs. A killing hit
// shows its number and ends the flash at once, leaving the body to its death.
TEST_F(PlayFeedback, AHitShowsItsDamageAndAShortFlashThatGivesTheColourBack) {
    Start();
    Play();
    std::vector<EnemyBase*> group = FirstGroup();
    ASSERT_GE(group.size(), 2u);
    EnemyBase& enemy = *group[0];
    auto feedback = enemy.GetSceneObject().GetComponent<Tarnfield::Damageable::HitFeedback>();
    ASSERT_TRUE(feedback);
    auto body =
        enemy.GetTransform().Find("Model")->GetSceneObject().GetComponentsInChildren<Engine::Renderer>();
    auto other =
        group[1]->GetTransform().Find("Model")->GetSceneObject().GetComponentsInChildren<Engine::Renderer>();
    ASSERT_FALSE(body.empty());
    std::vector<Engine::Color> found, otherFound;
    std::vector<const Engine::Material*> drawnWith;
    for (auto& r : body) {
        found.push_back(r->SharedMaterial()->color);
        drawnWith.push_back(r->SharedMaterial().get());
    }
    for (auto& r : other)
        otherFound.push_back(r->SharedMaterial()->color);
    const auto shared = other[0]->SharedMaterial();
    const Engine::Color sharedColor = shared->color;

    enemy.TakeDamage(7);
    scene.Step(Step);
    EXPECT_TRUE(Shows("damageText", "7"));
    for (FloatingText* text : Floating("damageText")) {
        // Placed at the enemy on the screen (its point is above the enemy, by the authored height).
        const Engine::Vector3 at = Engine::Camera::Main()->WorldToScreenPoint(text->WorldPoint());
        const Engine::Vector3 enemyAt =
            Engine::Camera::Main()->WorldToScreenPoint(enemy.GetTransform().Position());
        EXPECT_NEAR(text->GetTransform().Position().x, at.x, 1.0f);
        EXPECT_NEAR(at.x, enemyAt.x, 150.0f);
        EXPECT_GT(at.y, enemyAt.y);
    }
    EXPECT_TRUE(feedback->IsFlashing());
    for (auto& r : body)
        EXPECT_TRUE(SameColor(r->SharedMaterial()->color, feedback->flashColor));
    for (size_t i = 0; i < other.size(); ++i)
        EXPECT_TRUE(SameColor(other[i]->SharedMaterial()->color, otherFound[i]));
    EXPECT_TRUE(SameColor(shared->color, sharedColor)) << "the shared asset is never changed";

    // A second hit within the flash: its own number, and a longer flash that still gives back the colours
    // found before the first.
    enemy.TakeDamage(2);
    scene.Step(Step);
    EXPECT_TRUE(Shows("damageText", "2"));
    EXPECT_TRUE(feedback->IsFlashing());
    scene.Run(feedback->flashDuration + 0.1f, 50);
    EXPECT_FALSE(feedback->IsFlashing());
    for (size_t i = 0; i < body.size(); ++i) {
        EXPECT_TRUE(SameColor(body[i]->SharedMaterial()->color, found[i])) << i;
        EXPECT_EQ(body[i]->SharedMaterial().get(), drawnWith[i]) << i << ": drawn with its material again";
    }

    // Hit, then killed within the flash: the colours are given back at the kill.
    enemy.TakeDamage(3);
    scene.Step(Step);
    ASSERT_TRUE(feedback->IsFlashing());
    enemy.TakeDamage(1000);
    EXPECT_TRUE(enemy.IsDead());
    EXPECT_FALSE(feedback->IsFlashing());
    scene.Step(Step);
    EXPECT_TRUE(Shows("damageText", "1000"));
    for (auto& r : body)
        EXPECT_FALSE(SameColor(r->SharedMaterial()->color, feedback->flashColor));
    scene.Run(1.0f, 50);
    for (auto& r : body)
        EXPECT_FALSE(SameColor(r->SharedMaterial()->color, feedback->flashColor)) << "no flash after death";
    EXPECT_EQ(scene.CountLogged(Engine::LogLevel::Error, ""), 0) << scene.Dump(Engine::LogLevel::Error);
}

// A body part that already has its own material copy, with a colour someone is fading, is flashed in that
// copy and given back the colour it had; it keeps its copy.
TEST_F(PlayFeedback, AFlashOverAPartWithItsOwnMaterialGivesBackItsColour) {
    Start();
    Play();
    std::vector<EnemyBase*> group = FirstGroup();
    ASSERT_FALSE(group.empty());
    auto feedback = group[0]->GetSceneObject().GetComponent<Tarnfield::Damageable::HitFeedback>();
    auto body =
        group[0]->GetTransform().Find("Model")->GetSceneObject().GetComponentsInChildren<Engine::Renderer>();
    ASSERT_GE(body.size(), 2u);
    const Engine::Color faded(0.4f, 0.1f, 0.1f, 1.0f);
    body[0]->OwnMaterial().color = faded;
    Engine::Material* own = &body[0]->OwnMaterial();

    group[0]->TakeDamage(1);
    scene.Step(Step);
    ASSERT_TRUE(feedback->IsFlashing());
    EXPECT_TRUE(SameColor(body[0]->SharedMaterial()->color, feedback->flashColor));
    scene.Run(0.3f, 50);
    EXPECT_FALSE(feedback->IsFlashing());
    EXPECT_TRUE(body[0]->HasOwnMaterial());
    EXPECT_EQ(&body[0]->OwnMaterial(), own);
    EXPECT_TRUE(SameColor(own->color, faded));
    EXPECT_FALSE(body[1]->HasOwnMaterial()) << "the others were never copied";
}

// Each shipped breakable flashes and numbers its hits too.
TEST_F(PlayFeedback, BarrelsAndSecretBoxesAnswerTheirHits) {
    Start();
    for (const char* name : {"Barrel", "SecretBox"}) {
        SCOPED_TRACE(name);
        Engine::SceneObject& object = Spawn(name, Engine::Vector3(30, 0, 30));
        scene.Step(Step);
        auto target = object.GetComponent<Tarnfield::Damageable::DamageableBase>();
        auto feedback = object.GetComponent<Tarnfield::Damageable::HitFeedback>();
        ASSERT_TRUE(target && feedback);
        ASSERT_GT(target->Health(), 2);
        target->TakeDamage(2);
        scene.Step(Step);
        EXPECT_TRUE(Shows("damageText", "2"));
        EXPECT_TRUE(feedback->IsFlashing());
        scene.Run(0.3f, 50);
        EXPECT_FALSE(feedback->IsFlashing());
    }
}

// Each part of a hit's answer is switched by its own authored field.
TEST_F(PlayFeedback, TheFlashAndTheNumberAreEachSwitchedByData) {
    Start();
    Engine::SceneObject& box = Spawn("SecretBox", Engine::Vector3(30, 0, 30));
    scene.Step(Step);
    auto target = box.GetComponent<Tarnfield::Damageable::DamageableBase>();
    auto feedback = box.GetComponent<Tarnfield::Damageable::HitFeedback>();
    ASSERT_TRUE(target && feedback);

    feedback->flash = false;
    target->TakeDamage(3);
    scene.Step(Step);
    EXPECT_FALSE(feedback->IsFlashing());
    EXPECT_TRUE(Shows("damageText", "3"));

    feedback->flash = true;
    feedback->damageText.clear();
    target->TakeDamage(4);
    scene.Step(Step);
    EXPECT_TRUE(feedback->IsFlashing());
    EXPECT_FALSE(Shows("damageText", "4"));
    EXPECT_EQ(scene.CountLogged(Engine::LogLevel::Error, ""), 0) << scene.Dump(Engine::LogLevel::Error);
}

// A pick-up floats its worth over where it lay: "+30" for the ammunition box, "+25" for the health box,
// "+1" for a coin; the label rises and goes back to its pool on its own.
TEST_F(PlayFeedback, APickUpFloatsItsWorth) {
    Start();
    Play();
    struct Case {
        const char* templateName;
        const char* label;
    };
    for (const Case& c : {Case{"AmmoBox", "+30"}, Case{"HealBox", "+25"}}) {
        SCOPED_TRACE(c.templateName);
        Spawn(c.templateName, PlayerPosition());
        scene.Run(0.1f, 50);
        EXPECT_TRUE(Shows("gainText", c.label));
    }
    CoinUnderThePlayer();
    ASSERT_TRUE(scene.RunUntil([&] { return Shows("gainText", "+1"); }, 1.0f, 50));

    // Rising while it lasts, then back in the pool.
    FloatingText* label = nullptr;
    for (FloatingText* text : Floating("gainText"))
        if (text->text->text == "+1") label = text;
    ASSERT_NE(label, nullptr);
    const float y0 = label->GetTransform().Position().y;
    scene.Run(0.2f, 50);
    EXPECT_GT(label->GetTransform().Position().y, y0);
    scene.Run(label->duration, 50);
    EXPECT_FALSE(label->GetSceneObject().ActiveSelf());
    EXPECT_EQ(scene.CountLogged(Engine::LogLevel::Error, ""), 0) << scene.Dump(Engine::LogLevel::Error);
}

// A coin walked over sends a coin icon from where it lay to the coin counter, where it ends.
TEST_F(PlayFeedback, ACollectedCoinFliesAnIconIntoTheCoinCounter) {
    Start();
    Play();
    auto icons = ObjectPooler::Instance()->Copies("moneyUI");
    auto flying = [&] {
        std::vector<Brackwater::MoneyUI*> out;
        for (auto& icon : icons)
            if (icon->GetSceneObject().ActiveInHierarchy())
                out.push_back(static_cast<Brackwater::MoneyUI*>(icon.Get()));
        return out;
    };
    ASSERT_TRUE(flying().empty());
    auto* wallet = Player().GetComponent<Tarnfield::EconomyController>().Get();
    const int32_t coins = wallet->CoinCount();
    CoinUnderThePlayer();
    ASSERT_TRUE(scene.RunUntil([&] { return wallet->CoinCount() == coins + 1; }, 1.0f, 50));
    scene.Step(Step);
    std::vector<Brackwater::MoneyUI*> inFlight = flying();
    ASSERT_EQ(inFlight.size(), 1u);
    Brackwater::MoneyUI& icon = *inFlight[0];

    Engine::RectTransform& counter =
        *scene.Find("Canvas/GameUI/Coins/Icon")->GetComponent<Engine::RectTransform>();
    Engine::Vector3 last = icon.GetTransform().Position();
    const float startDistance = Engine::Math::Length(last - counter.WorldCenter());
    EXPECT_GT(startDistance, 200.0f) << "it starts at the coin, away from the counter";
    for (int frame = 0; frame < 120 && icon.GetSceneObject().ActiveInHierarchy(); ++frame) {
        last = icon.GetTransform().Position();
        scene.Step(1.0f / 60.0f);
    }
    EXPECT_FALSE(icon.GetSceneObject().ActiveInHierarchy()) << "back in its pool at the end of the flight";
    EXPECT_LT(glm::length(Engine::Vector2(last - counter.WorldCenter())), 4.0f) << "it ended on the counter";
    EXPECT_EQ(scene.CountLogged(Engine::LogLevel::Error, ""), 0) << scene.Dump(Engine::LogLevel::Error);
}

// On a phone-size screen (412 x 915 CSS pixels), the health numbers of the character and of an enemy are at
// least 12 pixels high in play: their digits' height, laid out in the label's font size, as the camera
// projects it. (The home screen's camera stands far back to show the whole arena; play is where they count.)
TEST(PlayFeedbackPhone, TheHealthNumbersAreAtLeastTwelvePixelsHighOnAPhone) {
    Engine::RegisterEngineTypes();
    Brackwater::RegisterTypes();
    Tarnfield::RegisterTypes();
    Engine::Screen::SetSize(412, 915);
    Engine::ContentLoader loader{TARNFIELD_CONTENT_DIR};
    Testing::TestScene scene;
    scene.Load(*loader.LoadScene("scene.json"));
    scene.Run(1.5f, 50); // the level's fade clears
    const Engine::Vector3 play = scene.Find("Canvas/HomeUI/ActionButton")->GetTransform().Position();
    Engine::Pointer::Feed(true, {play.x, play.y});
    scene.Step(0.02f);
    Engine::Pointer::Feed(false, {play.x, play.y});
    scene.Step(0.02f);
    auto action = scene.FindFirst<Brackwater::Manager::ActionMode>();
    ASSERT_TRUE(action);
    ASSERT_TRUE(scene.RunUntil([&] { return action->IsActive(); }, 1.0f, 50));
    scene.Run(2.0f, 50); // the camera settles behind the character

    // The interface's font (DejaVu Sans) sets its digits at about 0.63 of the laid-out line (ascent to
    // descent), which the font size spans.
    constexpr float DigitShare = 0.62f;
    Engine::Camera& camera = *Engine::Camera::Main();
    // The character's, and that of the first enemy it meets on Level 1.
    std::vector<Engine::SceneObject*> labels{scene.Find("Player/HealthBar/Text")};
    for (const Engine::Ref<EnemyBase>& enemy : scene.FindAll<EnemyBase>())
        if (enemy->GetTransform().Parent()->GetSceneObject().Name() == "EnemyGroup-1") {
            labels.push_back(&enemy->GetTransform().Find("HealthBar/Text")->GetSceneObject());
            break;
        }
    ASSERT_EQ(labels.size(), 2u);
    for (Engine::SceneObject* object : labels) {
        auto text = object->GetComponent<Engine::Text>();
        ASSERT_TRUE(text);
        Engine::Transform& t = object->GetTransform();
        const float worldDigit = text->fontSize * DigitShare * t.LossyScale().y;
        const Engine::Vector3 centre = object->GetComponent<Engine::RectTransform>()->WorldCenter();
        const Engine::Vector3 up = t.Rotation() * Engine::Math::Up;
        const Engine::Vector3 top = camera.WorldToScreenPoint(centre + up * (worldDigit / 2));
        const Engine::Vector3 bottom = camera.WorldToScreenPoint(centre - up * (worldDigit / 2));
        const float pixels = glm::length(Engine::Vector2(top - bottom));
        EXPECT_GE(pixels, 12.0f) << object->GetTransform().Parent()->Parent()->GetSceneObject().Name();
        std::printf("health number of %s: %.1f px\n",
                    object->GetTransform().Parent()->Parent()->GetSceneObject().Name().c_str(), pixels);
    }
}
