#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Brackwater/UI/ButtonBase.h"
#include "Brackwater/UI/CoinCountChannel.h"
#include "Brackwater/UI/UpgradeButtonBase.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Services/Haptics.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Text.h"
#include "Harness/TestScene.h"

using Brackwater::UI::ButtonBase;
using Brackwater::UI::CoinCountChannel;
using Brackwater::UI::UpgradeButtonBase;
using Engine::HapticKind;

namespace {

// A concrete button that notes how many cues had played when its own action ran.
struct PlainButton : ButtonBase {
    std::vector<size_t> cuesAtAction;
    void OnClick() override {
        ButtonBase::OnClick();
        cuesAtAction.push_back(Engine::Haptics::Played().size());
    }
};

// A priced button whose extra condition is set by the test and counts how often it is asked.
struct PricedButton : UpgradeButtonBase {
    using UpgradeButtonBase::price;
    bool condition = true;
    mutable int asked = 0;
    int presses = 0;
    bool AdditionalInteractableCondition() const override {
        ++asked;
        return condition;
    }
    void OnClick() override {
        UpgradeButtonBase::OnClick();
        ++presses;
    }
};

void Press(Engine::SceneObject& object) {
    object.GetComponent<Engine::Button>()->OnPointerClick({});
}

// A priced button on an object with its price label on a child, created (and so following the wallet) at
// once.
struct PricedScene {
    Testing::TestScene scene;
    Engine::SceneObject* object = nullptr;
    PricedButton* button = nullptr;
    Engine::Text* label = nullptr;

    explicit PricedScene(int32_t price, bool startActive = true) {
        object = &scene.CreateObject("Buy");
        object->SetActive(false);
        button = &object->AddComponent<PricedButton>();
        button->price = price;
        label = &scene.CreateObject("Price", &object->GetTransform()).AddComponent<Engine::Text>();
        label->text = "editor";
        object->SetActive(startActive);
    }
};

} // namespace

TEST(ButtonBase, EveryPressGivesOneSelectionCueBeforeTheButtonsOwnAction) {
    Testing::TestScene scene;
    Engine::SceneObject& object = scene.CreateObject("Exit");
    auto& button = object.AddComponent<PlainButton>();
    ASSERT_TRUE(object.GetComponent<Engine::Button>()) << "the engine button comes with the base";
    Engine::Haptics::ClearRecord();

    Press(object);
    Press(object);
    EXPECT_EQ(scene.Haptics(), (std::vector<HapticKind>{HapticKind::Selection, HapticKind::Selection}));
    EXPECT_EQ(button.cuesAtAction, (std::vector<size_t>{1, 2}));

    button.SetInteractable(false);
    EXPECT_FALSE(object.GetComponent<Engine::Button>()->Interactable()) << "the engine button's own flag";
    Press(object);
    EXPECT_EQ(button.cuesAtAction.size(), 2u) << "a press on a button that cannot be pressed goes nowhere";
}

TEST(ButtonBase, ActivateAndDeactivateSwitchTheObjectAndSayWhichWasLast) {
    Testing::TestScene scene;
    Engine::SceneObject& object = scene.CreateObject("Element");
    auto& button = object.AddComponent<PlainButton>();
    EXPECT_FALSE(button.IsActive()) << "false until the first Activate, though the object is on";
    button.Deactivate();
    EXPECT_FALSE(object.ActiveSelf());
    EXPECT_FALSE(button.IsActive());
    button.Activate();
    EXPECT_TRUE(object.ActiveSelf());
    EXPECT_TRUE(button.IsActive());
}

// Pressable exactly when the count reaches the price and the extra condition holds; the condition is not
// asked when the wallet cannot pay.
TEST(UpgradeButtonBase, PressableFromTheCountEqualToThePrice) {
    struct Case {
        int32_t price;
        int32_t count;
        bool condition;
        bool pressable;
        bool asked;
    };
    const Case cases[] = {
        {10, 10, true, true, true}, {10, 9, true, false, false},  {10, 0, true, false, false},
        {10, 11, true, true, true}, {10, 10, false, false, true}, {10, 1000000, false, false, true},
        {1, 1, true, true, true},   {1, 0, true, false, false},   {250, 249, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("price " + std::to_string(c.price) + ", count " + std::to_string(c.count) +
                     (c.condition ? "" : ", condition false"));
        PricedScene s(c.price);
        s.button->condition = c.condition;
        CoinCountChannel::OnCoinCountChanged->Raise(c.count);
        EXPECT_EQ(s.button->Interactable(), c.pressable);
        EXPECT_EQ(s.button->asked > 0, c.asked);
        EXPECT_EQ(s.label->text, std::to_string(c.price));

        Press(*s.object);
        EXPECT_EQ(s.button->presses, c.pressable ? 1 : 0);
    }
}

TEST(UpgradeButtonBase, EditorStateStandsUntilTheFirstCount) {
    PricedScene s(10);
    EXPECT_TRUE(s.button->Interactable());
    EXPECT_EQ(s.label->text, "editor");
    EXPECT_EQ(s.button->asked, 0);
}

TEST(UpgradeButtonBase, FollowsTheCountWhileSwitchedOffAndStopsWhenDestroyed) {
    PricedScene s(10);
    s.object->SetActive(false);
    CoinCountChannel::OnCoinCountChanged->Raise(3);
    EXPECT_FALSE(s.button->Interactable()) << "disabling does not unsubscribe";
    CoinCountChannel::OnCoinCountChanged->Raise(30);
    EXPECT_TRUE(s.button->Interactable());

    const size_t before = CoinCountChannel::OnCoinCountChanged->Count();
    s.scene.Destroy(*s.button);
    s.scene.Step();
    EXPECT_EQ(CoinCountChannel::OnCoinCountChanged->Count(), before - 1);
    CoinCountChannel::OnCoinCountChanged->Raise(0);
    EXPECT_TRUE(s.object->GetComponent<Engine::Button>()->Interactable()) << "no longer updated";
}

// A button placed inactive follows the wallet only once it is first switched on, when it is created.
TEST(UpgradeButtonBase, CreatedOnlyWhenFirstActive) {
    PricedScene s(10, false);
    CoinCountChannel::OnCoinCountChanged->Raise(3);
    s.object->SetActive(true);
    EXPECT_TRUE(s.button->Interactable()) << "the count came before it was created";
    CoinCountChannel::OnCoinCountChanged->Raise(3);
    EXPECT_FALSE(s.button->Interactable());
}
