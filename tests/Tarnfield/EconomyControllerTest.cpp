#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Brackwater/Manager/UIManager.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Services/Prefs.h"
#include "Engine/UI/Text.h"
#include "Harness/TestScene.h"
#include "Tarnfield/EconomyController.h"

using Tarnfield::EconomyController;

namespace {

constexpr int32_t Largest = std::numeric_limits<int32_t>::max();
constexpr int32_t Smallest = std::numeric_limits<int32_t>::min();

// The wallet with its earning and paying steps in reach; in the game, coins and shop buttons drive them.
struct Wallet : EconomyController {
    using EconomyController::EarnCoin;
    using EconomyController::Pay;
};

// Records each raise of the count event with what the store held at that moment.
struct Listener : Engine::Component {
    struct Heard {
        int32_t count;
        int32_t storedThen;
        bool operator==(const Heard&) const = default;
    };
    std::vector<Heard> heard;
    void Changed(int32_t count) {
        heard.push_back({count, Engine::Prefs::GetInt(EconomyController::CoinKey, -1)});
    }
    void OnEnable() override { EconomyController::OnCoinCountChanged->Subscribe(this, &Listener::Changed); }
    void OnDisable() override {
        EconomyController::OnCoinCountChanged->Unsubscribe(this, &Listener::Changed);
    }
};
using Heard = Listener::Heard;

// A scene with a listener and a wallet on the player, run to the end of the wallet's first frame with
// `stored` in the store beforehand (none: nothing stored).
struct WalletScene {
    Testing::TestScene scene;
    Listener* listener = nullptr;
    Wallet* wallet = nullptr;

    explicit WalletScene(std::optional<int32_t> stored) {
        if (stored) scene.Prefs().SetInt(EconomyController::CoinKey, *stored);
        listener = &scene.CreateObject("Listener").AddComponent<Listener>();
        wallet = &scene.CreateObject("Player").AddComponent<Wallet>();
        scene.Step();
        listener->heard.clear();
    }
    // The stored count, -1 when nothing is stored.
    int32_t Stored() { return scene.Prefs().GetInt(EconomyController::CoinKey, -1); }
};

} // namespace

// A negative stored count reads as 0, and 0 is written back at once.
TEST(CoinWallet, FirstFrameAssignsTheStoredCount) {
    struct Case {
        std::optional<int32_t> stored;
        int32_t count;
    };
    const Case cases[] = {{std::nullopt, 0}, {25, 25}, {0, 0}, {-5, 0}, {Smallest, 0}, {Largest, Largest}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "nothing stored");
        std::optional<int32_t> before = c.stored;
        Testing::TestScene scene;
        if (before) scene.Prefs().SetInt(EconomyController::CoinKey, *before);
        auto& listener = scene.CreateObject("Listener").AddComponent<Listener>();
        auto& wallet = scene.CreateObject("Player").AddComponent<Wallet>();
        EXPECT_EQ(wallet.CoinCount(), 0) << "0 until the first frame";
        EXPECT_TRUE(listener.heard.empty());
        scene.Step();
        EXPECT_EQ(wallet.CoinCount(), c.count);
        EXPECT_EQ(listener.heard, (std::vector<Heard>{{c.count, before.value_or(-1)}}))
            << "raised once, before the store is written";
        EXPECT_EQ(scene.Prefs().GetInt(EconomyController::CoinKey, -1), c.count);
    }
}

// Every assignment runs all its steps, also when the count stays as it was.
TEST(CoinWallet, EarningAndPayingRaiseThenStore) {
    struct Case {
        const char* what;
        int32_t stored;
        void (*change)(Wallet&);
        int32_t count;
    };
    const Case cases[] = {
        {"earn one", 7, [](Wallet& w) { w.EarnCoin(); }, 8},
        {"ammunition for 10 with 25", 25, [](Wallet& w) { w.Pay(10); }, 15},
        {"the whole purse", 25, [](Wallet& w) { w.Pay(25); }, 0},
        {"a price above the count", 25, [](Wallet& w) { w.Pay(30); }, 0},
        {"the largest price", 25, [](Wallet& w) { w.Pay(Largest); }, 0},
        {"nothing", 25, [](Wallet& w) { w.Pay(0); }, 25},
        {"a coin at the largest count", Largest, [](Wallet& w) { w.EarnCoin(); }, Largest},
        {"a refund at the largest count", Largest, [](Wallet& w) { w.Pay(-1); }, Largest},
        {"the smallest price from none", 0, [](Wallet& w) { w.Pay(Smallest); }, Largest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WalletScene s(c.stored);
        c.change(*s.wallet);
        EXPECT_EQ(s.wallet->CoinCount(), c.count);
        EXPECT_EQ(s.listener->heard, (std::vector<Heard>{{c.count, c.stored}}));
        EXPECT_EQ(s.Stored(), c.count);
    }
}

TEST(CoinWallet, CoinsKeepComingAtTheLargestCount) {
    WalletScene s(Largest - 2);
    for (int i = 0; i < 4; ++i)
        s.wallet->EarnCoin();
    EXPECT_EQ(s.wallet->CoinCount(), Largest);
    EXPECT_EQ(
        s.listener->heard,
        (std::vector<Heard>{
            {Largest - 1, Largest - 2}, {Largest, Largest - 1}, {Largest, Largest}, {Largest, Largest}}));
    s.wallet->Pay(1);
    EXPECT_EQ(s.Stored(), Largest - 1) << "every coin but the one paid is still there";
}

// The count carries over: a wallet that starts later reads what the last one assigned.
TEST(CoinWallet, ALaterWalletRestoresTheLastAssignedCount) {
    WalletScene s(std::nullopt);
    s.wallet->EarnCoin();
    s.wallet->EarnCoin();
    s.wallet->Pay(1);
    s.wallet->GetSceneObject().Destroy();
    s.scene.Step();
    auto& next = s.scene.CreateObject("Player").AddComponent<Wallet>();
    s.scene.Step();
    EXPECT_EQ(next.CoinCount(), 1);
}

// The game screen's coin label follows every assignment in plain decimal, after the listeners have heard
// of it; a scene without screens (the cases above) keeps its wallet all the same.
TEST(CoinWallet, TheCoinLabelShowsEachAssignedCount) {
    struct LabelListener : Engine::Component {
        Engine::Text* label = nullptr;
        std::vector<std::string> seen;
        void Changed(int32_t) { seen.push_back(label->text); }
        void OnEnable() override {
            EconomyController::OnCoinCountChanged->Subscribe(this, &LabelListener::Changed);
        }
        void OnDisable() override {
            EconomyController::OnCoinCountChanged->Unsubscribe(this, &LabelListener::Changed);
        }
    };
    Testing::TestScene scene;
    scene.Prefs().SetInt(EconomyController::CoinKey, 1234567);
    Engine::SceneObject& gameUi = scene.CreateObject("GameUI");
    auto& label = scene.CreateObject("Coins", &gameUi.GetTransform()).AddComponent<Engine::Text>();
    label.text = "authored";
    auto& game = gameUi.AddComponent<Brackwater::UI::GameUI>();
    game.coinCountText = &label;
    scene.CreateObject("UIManager").AddComponent<Brackwater::Manager::UIManager>().gameUI = &game;
    auto& listener = scene.CreateObject("Listener").AddComponent<LabelListener>();
    listener.label = &label;
    auto& wallet = scene.CreateObject("Player").AddComponent<Wallet>();
    scene.Step();
    EXPECT_EQ(label.text, "1234567") << "no grouping";
    wallet.Pay(Largest);
    EXPECT_EQ(label.text, "0");
    wallet.EarnCoin();
    EXPECT_EQ(label.text, "1");
    EXPECT_EQ(listener.seen, (std::vector<std::string>{"authored", "1234567", "0"}))
        << "listeners run before the label is written";
}

// The level's summary counts what the player earned: a coin picked up is told as earned; the stored count
// loaded on the first frame and a price paid are not.
TEST(CoinWallet, OnlyAnEarnedCoinIsToldAsEarned) {
    struct Earned : Engine::Component {
        std::vector<int32_t> heard;
        void Told(int32_t coins) { heard.push_back(coins); }
        void OnEnable() override {
            Brackwater::UI::CoinCountChannel::OnCoinsEarned->Subscribe(this, &Earned::Told);
        }
        void OnDisable() override {
            Brackwater::UI::CoinCountChannel::OnCoinsEarned->Unsubscribe(this, &Earned::Told);
        }
    };
    Testing::TestScene scene;
    scene.Prefs().SetInt(EconomyController::CoinKey, 20);
    auto& earned = scene.CreateObject("Summary").AddComponent<Earned>();
    auto& wallet = scene.CreateObject("Player").AddComponent<Wallet>();
    scene.Step();
    EXPECT_TRUE(earned.heard.empty()) << "the stored count is not earned in this level";
    wallet.EarnCoin();
    wallet.Pay(5);
    wallet.EarnCoin();
    EXPECT_EQ(earned.heard, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(wallet.CoinCount(), 17);
}
