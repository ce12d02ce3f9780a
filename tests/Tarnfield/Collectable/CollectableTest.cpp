#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Brackwater/Manager/ObjectPooler.h"
#include "Brackwater/RegisterTypes.h"
#include "CoinPool.h"
#include "Engine/Content/ContentError.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Template.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Registry/EngineTypes.h"
#include "Engine/Services/Prefs.h"
#include "Engine/Tween/Tweens.h"
#include "Harness/TempFolder.h"
#include "Harness/TestScene.h"
#include "Tarnfield/Collectable/AmmoBox.h"
#include "Tarnfield/Collectable/Coin.h"
#include "Tarnfield/Collectable/HealBox.h"
#include "Tarnfield/EconomyController.h"
#include "Tarnfield/RegisterTypes.h"

using Brackwater::Manager::ObjectPooler;
using Engine::HapticKind;
using Engine::LogLevel;
using Engine::Ref;
using Engine::SceneObject;
using Engine::Vector3;
using Tarnfield::EconomyController;
using Tarnfield::ICollectable;
using Tarnfield::Collectable::AmmoBox;
using Tarnfield::Collectable::Coin;
using Tarnfield::Collectable::HealBox;

namespace {

constexpr float Frame = 1.0f / 60.0f;

// The wallet with its contact call-in in reach, for contacts the physics world would not make twice.
struct Wallet : EconomyController {
    using EconomyController::OnOverlapBegin;
};

// Records every raise of the count event.
struct Listener : Engine::Component {
    std::vector<int32_t> heard;
    void Changed(int32_t count) { heard.push_back(count); }
    void OnEnable() override { EconomyController::OnCoinCountChanged->Subscribe(this, &Listener::Changed); }
    void OnDisable() override {
        EconomyController::OnCoinCountChanged->Unsubscribe(this, &Listener::Changed);
    }
};

// A scene with a "coin" pool whose template carries a trigger collider (on or off as given), and the player
// with its wallet on a kinematic body far away from the coins.
class CoinScene {
public:
    explicit CoinScene(bool templateColliderOn = false, int poolSize = 2) {
        Testing::BuildCoinPool(scene, poolSize, [templateColliderOn](Engine::TemplateNode& coin) {
            coin.Add<Engine::SphereCollider>(
                [templateColliderOn](Engine::SphereCollider& c, Engine::CopyContext&) {
                    c.radius = 0.3f;
                    c.isTrigger = true;
                    c.SetEnabled(templateColliderOn);
                });
            coin.Add<Coin>();
        });

        listener = &scene.CreateObject("Listener").AddComponent<Listener>();
        player = &scene.CreateObject("Player");
        player->GetTransform().SetPosition(Far);
        player->AddComponent<Engine::SphereCollider>().radius = 0.5f;
        player->AddComponent<Engine::Rigidbody>().isKinematic = true;
        wallet = &player->AddComponent<Wallet>();
        scene.Step();
        listener->heard.clear();
    }

    ObjectPooler& Pooler() { return *ObjectPooler::Instance(); }
    Coin& Spawn(const Vector3& at) { return static_cast<Coin&>(*Pooler().SpawnFromPool("coin", at)); }
    // A coin spawned at `at` and run until it lies spinning.
    Coin& Lying(const Vector3& at) {
        Coin& c = Spawn(at);
        scene.Run(Coin::DropDuration + 0.1f);
        return c;
    }
    static bool InPool(const Coin& c) {
        return !c.GetSceneObject().ActiveSelf() &&
               c.GetTransform().Parent() == &ObjectPooler::Instance()->GetTransform();
    }
    void MovePlayerTo(const Vector3& p) { player->GetTransform().SetPosition(p); }
    int32_t Stored() { return scene.Prefs().GetInt(EconomyController::CoinKey, -1); }

    static constexpr Vector3 Far{100.0f, 0.0f, 0.0f};
    Testing::TestScene scene;
    Listener* listener = nullptr;
    SceneObject* player = nullptr;
    Wallet* wallet = nullptr;
};

float HorizontalDistance(const Vector3& a, const Vector3& b) {
    return Engine::Math::Length(Vector3(a.x - b.x, 0.0f, a.z - b.z));
}

} // namespace

// The drop runs on scaled time: a single hop of height 2 to a spot within 3 units on the ground plane, then
// the collider comes on and the endless spin starts.
TEST(CoinDrop, JumpsNearbyThenLiesSpinningOnScaledTime) {
    for (float timeScale : {1.0f, 0.5f, 0.2f}) {
        SCOPED_TRACE("time scale " + std::to_string(timeScale));
        CoinScene s;
        Engine::Time::SetTimeScale(timeScale);
        const Vector3 start(1.0f, 0.0f, 2.0f);
        Coin& coin = s.Spawn(start);
        Engine::Collider& collider = *coin.Collider();
        EXPECT_FALSE(collider.Enabled()) << "as the template left it";

        float highest = 0;
        const float drop = Coin::DropDuration / timeScale;
        for (float t = 0; t < drop - 2 * Frame; t += Frame) {
            s.scene.Step(Frame);
            highest = std::max(highest, coin.GetTransform().Position().y);
        }
        EXPECT_NEAR(highest, Coin::DropJumpPower, 0.05f);
        EXPECT_FALSE(collider.Enabled()) << "still dropping";
        s.scene.Run(3 * Frame);
        EXPECT_TRUE(collider.Enabled()) << "landed";
        const Vector3 landed = coin.GetTransform().Position();
        EXPECT_NEAR(landed.y, 0.0f, 1e-5f);
        EXPECT_LE(HorizontalDistance(landed, start), Coin::DropRadius + 1e-4f);

        // Out-quad over one turn: three quarters of it after half the spin's time.
        const float yaw = coin.GetTransform().EulerAngles().y;
        s.scene.Run(Coin::SpinDuration / timeScale * 0.5f);
        float turned = coin.GetTransform().EulerAngles().y - yaw;
        if (turned < 0) turned += 360;
        EXPECT_GT(turned, 180.0f);
        s.scene.Run(Coin::SpinDuration / timeScale * 3);
        EXPECT_TRUE(Engine::Tweens::IsTweening(coin.GetTransform())) << "spins endlessly";
        EXPECT_TRUE(Engine::Math::Approximately(coin.GetTransform().Position(), landed, 1e-5f));
    }
}

// Each flying frame moves 20 units per second of scaled time straight at the target, after one frame of
// waiting; the frame in which it comes within one step puts it on the target and back into the pool.
TEST(CoinFlight, FliesHomeAtTwentyUnitsPerScaledSecond) {
    for (float timeScale : {1.0f, 0.5f, 0.2f}) {
        SCOPED_TRACE("time scale " + std::to_string(timeScale));
        CoinScene s;
        Coin& coin = s.Lying(Vector3(0.0f));
        Engine::Time::SetTimeScale(timeScale);
        const Vector3 from = coin.GetTransform().Position();

        // Touched in a physics step: the coin stays put for the rest of that frame.
        s.MovePlayerTo(from);
        s.scene.Step(Frame);
        ASSERT_EQ(s.wallet->CoinCount(), 1);
        EXPECT_FALSE(coin.Collider()->Enabled()) << "no longer collectable, at once";
        EXPECT_TRUE(Engine::Math::Approximately(coin.GetTransform().Position(), from, 1e-5f))
            << "waits a frame";
        s.MovePlayerTo(from + Vector3(0.0f, 0.0f, 5.0f));
        // Arrived once the distance left is below the square root of 0.1; the last step may land exactly.
        const float step = Coin::FlySpeed * Frame * timeScale;
        int expectedFrames = 0;
        for (float left = 5.0f; left * left >= Coin::ArrivalSqrDistance; left = std::max(0.0f, left - step))
            ++expectedFrames;
        float travelled = 0;
        int frames = 0;
        while (!CoinScene::InPool(coin) && frames < 1000) {
            s.scene.Step(Frame);
            ++frames;
            travelled = std::min(travelled + step, 5.0f);
            if (!CoinScene::InPool(coin)) {
                EXPECT_NEAR(Engine::Math::Distance(coin.GetTransform().Position(), from), travelled, 1e-3f);
            }
        }
        EXPECT_EQ(frames, expectedFrames);
        EXPECT_TRUE(CoinScene::InPool(coin));
        EXPECT_FALSE(Engine::Tweens::IsTweening(coin.GetTransform())) << "the spin stopped with the return";
    }
}

// The player's touch counts the coin and stores the count; a second touch of the same coin, in the same
// step through another collider of the player or right after, is no second coin.
TEST(CoinWallet, ACoinTouchedTwiceIsCountedOnce) {
    struct Case {
        const char* what;
        std::function<void(CoinScene&, Coin&)> touch;
    };
    const Case cases[] = {
        {"one collider",
         [](CoinScene& s, Coin& c) {
             s.MovePlayerTo(c.GetTransform().Position());
             s.scene.Step(Frame);
         }},
        {"two colliders in one step",
         [](CoinScene& s, Coin& c) {
             s.player->AddComponent<Engine::BoxCollider>().size = Vector3(1.0f);
             s.MovePlayerTo(c.GetTransform().Position());
             s.scene.Step(Frame);
         }},
        {"two contacts in a row",
         [](CoinScene& s, Coin& c) {
             s.wallet->OnOverlapBegin(*c.Collider());
             s.wallet->OnOverlapBegin(*c.Collider());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoinScene s;
        Coin& coin = s.Lying(Vector3(0.0f, 0.0f, 0.0f));
        c.touch(s, coin);
        EXPECT_EQ(s.wallet->CoinCount(), 1);
        EXPECT_EQ(s.listener->heard, std::vector<int32_t>{1});
        EXPECT_EQ(s.Stored(), 1);
        EXPECT_TRUE(coin.IsCollected());
        EXPECT_TRUE(s.scene.RunUntil([&] { return CoinScene::InPool(coin); }, 6.0f));
        EXPECT_EQ(s.wallet->CoinCount(), 1) << "arriving adds nothing";
    }
}

TEST(CoinWallet, TouchingWhatIsNoCoinChangesNothing) {
    CoinScene s;
    SceneObject& rock = s.scene.CreateObject("Rock");
    rock.AddComponent<Engine::SphereCollider>().isTrigger = true;
    s.MovePlayerTo(Vector3(0.0f));
    s.scene.Run(0.1f);
    s.wallet->OnOverlapBegin(*rock.GetComponent<Engine::Collider>());
    EXPECT_EQ(s.wallet->CoinCount(), 0);
    EXPECT_TRUE(s.listener->heard.empty());
}

// A coin picked up during its drop stops dropping and flies; the drop's end never switches its collider
// back on under way. Spawned again, a collected coin stays uncollectable until its new drop ends.
TEST(CoinWallet, ACoinCollectedMidDropIsCountedOnceAndStaysOffUntilItsNextLanding) {
    CoinScene s(/*templateColliderOn=*/true, /*poolSize=*/1);
    Coin& coin = s.Spawn(Vector3(0.0f));
    s.scene.Run(0.2f);
    s.MovePlayerTo(coin.GetTransform().Position());
    s.scene.Step(Frame);
    ASSERT_EQ(s.wallet->CoinCount(), 1);
    EXPECT_FALSE(coin.Collider()->Enabled());
    // A flight of 15 units outlasts what was left of the drop.
    s.MovePlayerTo(coin.GetTransform().Position() + Vector3(0.0f, 0.0f, 15.0f));
    for (float t = 0; t < 2.0f && !CoinScene::InPool(coin); t += Frame) {
        s.scene.Step(Frame);
        EXPECT_FALSE(coin.Collider()->Enabled());
    }
    EXPECT_TRUE(CoinScene::InPool(coin)) << "the flight was not held back by the drop";
    EXPECT_EQ(s.wallet->CoinCount(), 1);

    s.MovePlayerTo(CoinScene::Far);
    s.Spawn(Vector3(0.0f, 0.0f, 10.0f));
    s.scene.Run(Coin::DropDuration - 0.1f);
    EXPECT_FALSE(coin.Collider()->Enabled()) << "collected before: off while dropping";
    EXPECT_FALSE(coin.IsCollected());
    s.scene.Run(0.2f);
    EXPECT_TRUE(coin.Collider()->Enabled());
}

// The wallet's object destroyed under way (the level reloaded, the player replaced): the coin goes back to
// its pool instead of failing on the missing target every frame.
TEST(CoinFlight, ATargetDestroyedUnderWaySendsTheCoinBackToThePool) {
    CoinScene s;
    Coin& coin = s.Lying(Vector3(0.0f));
    SceneObject& target = s.scene.CreateObject("Target");
    target.GetTransform().SetPosition(Vector3(0.0f, 0.0f, 30.0f));
    ASSERT_TRUE(coin.Collect(target.GetTransform()));
    s.scene.Run(0.1f);
    target.Destroy();
    s.scene.Run(0.5f);
    EXPECT_TRUE(CoinScene::InPool(coin));
    EXPECT_EQ(s.scene.Dump(LogLevel::Error), "");
}

// However the coin goes back mid-animation, its drop, spin and flight stop where they are: spawned again
// it neither moves by them nor gets its collider back from an old drop.
TEST(CoinPool, ReturnedMidTweenItStopsItsTweensAndItsFlight) {
    struct Case {
        const char* what;
        std::function<void(CoinScene&, Coin&)> back;
    };
    const Case returns[] = {
        {"Deactivate", [](CoinScene&, Coin& c) { c.Deactivate(); }},
        {"ResetPools", [](CoinScene& s, Coin&) { s.Pooler().ResetPools(); }},
        {"object switched off", [](CoinScene&, Coin& c) { c.GetSceneObject().SetActive(false); }},
    };
    struct Phase {
        const char* what;
        std::function<void(CoinScene&, Coin&)> reach;
    };
    const Phase phases[] = {
        {"dropping", [](CoinScene& s, Coin&) { s.scene.Run(0.3f); }},
        {"spinning", [](CoinScene& s, Coin&) { s.scene.Run(Coin::DropDuration + 0.3f); }},
        {"flying",
         [](CoinScene& s, Coin& c) {
             s.scene.Run(Coin::DropDuration + 0.1f);
             c.Collect(s.scene.CreateObject("Target").GetTransform());
             s.scene.Run(0.05f);
         }},
    };
    for (const Case& r : returns)
        for (const Phase& p : phases) {
            SCOPED_TRACE(std::string(r.what) + " while " + p.what);
            CoinScene s;
            Coin& coin = s.Spawn(Vector3(0.0f, 0.0f, 20.0f));
            p.reach(s, coin);
            const bool colliderBefore = coin.Collider()->Enabled();
            r.back(s, coin);
            EXPECT_FALSE(Engine::Tweens::IsTweening(coin.GetTransform()));
            EXPECT_FALSE(Engine::Tweens::IsTweening(coin.GetSceneObject()));
            // Back on by hand, as a pool never does: nothing left over may move it or touch its collider.
            coin.GetSceneObject().SetActive(true);
            const Vector3 at = coin.GetTransform().Position();
            s.scene.Run(1.5f);
            EXPECT_TRUE(Engine::Math::Approximately(coin.GetTransform().Position(), at, 1e-5f));
            EXPECT_EQ(coin.Collider()->Enabled(), colliderBefore);
        }
}

// The pool hands out its oldest copy again when all are in use: a coin taken while flying drops afresh at
// its new place and can be collected there.
TEST(CoinPool, ACoinTakenAgainUnderWayDropsAfresh) {
    CoinScene s(false, 1);
    Coin& coin = s.Lying(Vector3(0.0f));
    Engine::Transform& target = s.scene.CreateObject("Target").GetTransform();
    target.SetPosition(Vector3(0.0f, 0.0f, 50.0f));
    coin.Collect(target);
    s.scene.Run(0.2f);
    const Vector3 spot(-10.0f, 0.0f, 0.0f);
    ASSERT_EQ(&s.Spawn(spot), &coin);
    EXPECT_FALSE(coin.IsCollected());
    s.scene.Run(Coin::DropDuration + 0.5f);
    EXPECT_LE(HorizontalDistance(coin.GetTransform().Position(), spot), Coin::DropRadius + 1e-4f);
    EXPECT_TRUE(coin.Collider()->Enabled());
    EXPECT_TRUE(coin.GetSceneObject().ActiveSelf());
}

// Both boxes: collected once, switched off in the same frame with one medium haptic cue.
TEST(Boxes, CollectSwitchesTheBoxOffWithOneMediumCue) {
    struct Case {
        const char* what;
        std::function<ICollectable&(SceneObject&)> add;
    };
    const Case cases[] = {
        {"ammunition", [](SceneObject& o) -> ICollectable& { return o.AddComponent<AmmoBox>(); }},
        {"health", [](SceneObject& o) -> ICollectable& { return o.AddComponent<HealBox>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::TestScene scene;
        SceneObject& o = scene.CreateObject("Box");
        auto& collider = o.AddComponent<Engine::BoxCollider>();
        collider.isTrigger = true;
        c.add(o);
        scene.Step();
        Ref<ICollectable> box = o.GetComponent<ICollectable>();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->Collider().Get(), &collider);
        EXPECT_TRUE(box->Collect());
        EXPECT_FALSE(o.ActiveSelf());
        EXPECT_EQ(scene.Haptics(), std::vector<HapticKind>{HapticKind::MediumImpact});
        EXPECT_FALSE(box->Collect()) << "a second touch takes nothing";
        EXPECT_EQ(scene.Haptics().size(), 1u);
    }
}

// The collider is looked up on first use and again when the one held is gone.
TEST(Boxes, ColliderIsFoundAgainWhenReplaced) {
    Testing::TestScene scene;
    SceneObject& o = scene.CreateObject("Box");
    auto& box = o.AddComponent<HealBox>();
    EXPECT_FALSE(box.Collider());
    auto& first = o.AddComponent<Engine::SphereCollider>();
    EXPECT_EQ(box.Collider().Get(), &first);
    scene.Destroy(first);
    scene.Step();
    auto& second = o.AddComponent<Engine::BoxCollider>();
    EXPECT_EQ(box.Collider().Get(), &second);
}

// The amounts are authored; a negative amount is refused at load.
TEST(Boxes, AmountsLoadFromContent) {
    Engine::RegisterEngineTypes();
    Brackwater::RegisterTypes();
    Tarnfield::RegisterTypes();
    for (int amount : {25, -1}) {
        SCOPED_TRACE(amount);
        Testing::TempFolder content;
        std::ofstream(content.Path() / "scene.json") << R"({"objects": [
            {"name": "Ammo", "components": [{"type": "Engine.BoxCollider"},
                {"type": "Tarnfield.Collectable.AmmoBox", "fields": {"ammoAmount": )"
                                                     << amount << R"(}}]},
            {"name": "Heal", "components": [{"type": "Engine.BoxCollider"},
                {"type": "Tarnfield.Collectable.HealBox"}]},
            {"name": "Coin", "components": [{"type": "Engine.SphereCollider"},
                {"type": "Tarnfield.Collectable.Coin"}]}]})";
        Engine::ContentLoader loader(content.Path());
        if (amount < 0) {
            EXPECT_THROW(loader.LoadScene(), Engine::ContentError);
            continue;
        }
        auto sceneTemplate = loader.LoadScene();
        Testing::TestScene scene;
        scene.Load(*sceneTemplate);
        scene.Step();
        EXPECT_EQ(scene.FindFirst<AmmoBox>()->AmmoAmount(), 25);
        EXPECT_EQ(scene.FindFirst<HealBox>()->HealAmount(), 10) << "the default";
        EXPECT_TRUE(scene.FindFirst<Coin>());
    }
}
