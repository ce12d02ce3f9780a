#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "Brackwater/Manager/ObjectPooler.h"
#include "Brackwater/MoneyUI.h"
#include "Brackwater/Utility/MoneyFly.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/Camera.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/RectTransform.h"
#include "Harness/TestScene.h"

using Brackwater::MoneyUI;
using Brackwater::Manager::ObjectPooler;
using Brackwater::Utility::MoneyFly;
using Engine::LogLevel;
using Engine::Vector2;
using Engine::Vector3;

namespace {

constexpr float Frame = 1.0f / 60.0f;

std::shared_ptr<const Engine::Template> IconTemplate() {
    auto t = std::make_shared<Engine::Template>("MoneyUI");
    t->root.name = "MoneyUI";
    t->root.Add<Engine::RectTransform>([](Engine::RectTransform& r, Engine::CopyContext&) {
        r.sizeDelta = {64.0f, 64.0f};
    });
    t->root.Add<MoneyUI>(
        [](MoneyUI& m, Engine::CopyContext& ctx) { m.rectTransform = ctx.Find<Engine::RectTransform>("."); });
    return t;
}

// A camera looking down +Z, a screen canvas with a coin counter whose icon (the target) is anchored off the
// counter's centre, the "moneyUI" pool and the effect.
struct FlyScene {
    Testing::TestScene scene;

    FlyScene() {
        Engine::Screen::SetSize(1080, 1920);
        Engine::SceneObject& cameraObject = scene.CreateObject("MainCamera");
        cameraObject.SetTag(Engine::Camera::MainCameraTag);
        cameraObject.GetTransform().SetPosition({0, 0, -10});
        camera = &cameraObject.AddComponent<Engine::Camera>();

        Engine::SceneObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<Engine::Canvas>();
        Engine::SceneObject& counterObject = scene.CreateObject("Coins", &canvas.GetTransform());
        counter = &counterObject.AddComponent<Engine::RectTransform>();
        counter->SetAnchors({0.85f, 0.94f}, {0.85f, 0.94f});
        counter->sizeDelta = {260.0f, 100.0f};
        target =
            &scene.CreateObject("Icon", &counterObject.GetTransform()).AddComponent<Engine::RectTransform>();
        target->SetAnchors({0.2f, 0.5f}, {0.2f, 0.5f});
        target->sizeDelta = {70.0f, 70.0f};
    }

    void Build(int poolSize, bool withTarget = true, bool withPool = true) {
        if (withPool) {
            Engine::Template pooler("Pooler");
            pooler.root.name = "Pooler";
            pooler.root.Add<ObjectPooler>([poolSize](ObjectPooler& p, Engine::CopyContext&) {
                p.pools = {{"moneyUI", IconTemplate(), poolSize}};
            });
            scene.Instantiate(pooler);
        }
        fly = &scene.CreateObject("MoneyFly").AddComponent<MoneyFly>();
        if (withTarget) fly->moneyTargetPoint = target;
        scene.Step(Frame);
    }

    std::vector<Engine::Ref<MoneyUI>> Icons() const {
        std::vector<Engine::Ref<MoneyUI>> icons;
        for (auto& copy : ObjectPooler::Instance()->Copies("moneyUI"))
            icons.push_back(copy->GetSceneObject().GetComponent<MoneyUI>());
        return icons;
    }
    std::vector<Engine::Ref<MoneyUI>> Flying() const {
        std::vector<Engine::Ref<MoneyUI>> flying;
        for (auto& icon : Icons())
            if (icon->GetSceneObject().ActiveSelf()) flying.push_back(icon);
        return flying;
    }
    static Vector2 OnScreen(const Engine::Ref<MoneyUI>& icon) {
        return Vector2(icon->RectTransform()->WorldCenter());
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += Frame)
            scene.Step(Frame);
    }

    Engine::Camera* camera = nullptr;
    Engine::RectTransform* counter = nullptr;
    Engine::RectTransform* target = nullptr;
    MoneyFly* fly = nullptr;
};

} // namespace

// The burst scatters every icon from the world point's place on screen within the spread radius, then all
// fly onto the target as it was at the call, and leave the screen when both durations have passed.
TEST(MoneyFly, IconsScatterFlyToTheTargetAndReturnToThePool) {
    struct Case {
        float spreadDuration, flyDuration;
    };
    for (Case c : {Case{0.1f, 0.6f}, Case{0.3f, 0.2f}}) {
        SCOPED_TRACE(testing::Message() << c.spreadDuration << " + " << c.flyDuration);
        FlyScene f;
        f.Build(10);
        f.fly->spreadDuration = c.spreadDuration;
        f.fly->flyDuration = c.flyDuration;
        const Vector3 worldPoint(2, -1, 5);
        const Vector2 start(f.camera->WorldToScreenPoint(worldPoint));
        const Vector2 end(f.target->WorldCenter());

        f.fly->Spawn(worldPoint);
        f.target->SetAnchoredPosition({-300.0f, -500.0f}); // moved after the call: not followed
        auto flying = f.Flying();
        ASSERT_EQ(flying.size(), 5u) << "five icons without a count";
        for (auto& icon : flying) {
            EXPECT_EQ(icon->GetTransform().Parent(), &f.counter->GetTransform());
            EXPECT_EQ(icon->GetTransform().LocalScale(), Vector3(1.0f));
            EXPECT_LT(glm::distance(FlyScene::OnScreen(icon), start), 0.01f);
        }

        // While they scatter they stay within the radius of the start; at least one has moved off it.
        const float total = c.spreadDuration + c.flyDuration;
        const float scatter = total * 0.25f;
        float farthest = 0.0f;
        for (float t = 0; t < scatter; t += Frame) {
            f.scene.Step(Frame);
            for (auto& icon : flying) {
                const float d = glm::distance(FlyScene::OnScreen(icon), start);
                EXPECT_LE(d, f.fly->spreadRadius + 0.01f);
                farthest = std::max(farthest, d);
            }
        }
        EXPECT_GT(farthest, 1.0f);

        f.Run(total - scatter - 2 * Frame);
        ASSERT_EQ(f.Flying().size(), 5u) << "still on screen just before the end";
        for (auto& icon : flying)
            EXPECT_LT(glm::distance(FlyScene::OnScreen(icon), end), 1.0f) << "every icon lands on the target";
        f.Run(3 * Frame);
        EXPECT_TRUE(f.Flying().empty());
        for (auto& icon : flying)
            EXPECT_EQ(icon->GetTransform().Parent(), &ObjectPooler::Instance()->GetTransform());
        EXPECT_TRUE(f.scene.LogLines().empty()) << f.scene.Dump(LogLevel::Error);
    }
}

TEST(MoneyFly, TheCountSaysHowManyIconsFly) {
    struct Case {
        const char* what;
        int count;
        Vector3 worldPoint;
        size_t flying;
    };
    const Case cases[] = {
        {"none", 0, {0, 0, 5}, 0},
        {"three", 3, {0, 0, 5}, 3},
        {"a point behind the camera still spawns", 5, {1, 1, -20}, 5},
    };
    FlyScene f;
    f.Build(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.fly->Spawn(c.worldPoint, c.count);
        auto flying = f.Flying();
        EXPECT_EQ(flying.size(), c.flying);
        const Vector2 start(f.camera->WorldToScreenPoint(c.worldPoint));
        for (auto& icon : flying)
            EXPECT_LT(glm::distance(FlyScene::OnScreen(icon), start), 0.01f);
        f.Run(0.75f);
        EXPECT_TRUE(f.Flying().empty());
    }
    EXPECT_TRUE(f.scene.LogLines().empty()) << f.scene.Dump(LogLevel::Error);
}

// Without a target or a camera nothing leaves the pool, so no icon is left standing on the screen.
TEST(MoneyFly, WithoutATargetOrACameraNoIconLeavesThePool) {
    struct Case {
        const char* what;
        bool withTarget;
        bool withCamera;
        const char* logged;
    };
    const Case cases[] = {
        {"no target", false, true, "MoneyFly has no moneyTargetPoint; no coins fly"},
        {"no main camera", true, false, "MoneyFly found no main camera; no coins fly"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlyScene f;
        if (!c.withCamera) f.camera->GetSceneObject().Destroy();
        f.Build(5, c.withTarget);
        f.fly->Spawn({0, 0, 5});
        EXPECT_TRUE(f.Flying().empty());
        EXPECT_EQ(f.scene.CountLogged(LogLevel::Error, c.logged), 1) << f.scene.Dump(LogLevel::Error);
    }
}

TEST(MoneyFly, WithoutAPoolerTheSingletonErrorIsAllThatHappens) {
    FlyScene f;
    f.Build(0, true, false);
    f.fly->Spawn({0, 0, 5});
    f.Run(1.0f);
    EXPECT_EQ(f.scene.CountLogged(LogLevel::Error, "The singleton object could not found!"), 1)
        << f.scene.Dump(LogLevel::Error);
}

// Switching an icon off stops every sequence that moves it. Whatever switches it off mid-flight (another
// burst returning a recycled icon, or the counter being hidden), the other icons of the stopped burst go
// back to the pool rather than freeze on the screen.
TEST(MoneyFly, AStoppedBurstStillReturnsItsIcons) {
    struct Case {
        const char* what;
        std::function<void(FlyScene&)> during;
    };
    const Case cases[] = {
        {"a later burst recycles an icon that the first returns",
         [](FlyScene& f) {
             f.fly->Spawn({0, 1, 5}, 3);
         }},
        {"the counter is hidden", [](FlyScene& f) { f.counter->GetSceneObject().SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlyScene f;
        f.Build(5);
        f.fly->Spawn({0, 0, 5}, 3);
        f.Run(0.3f);
        c.during(f);
        f.Run(1.5f);
        for (auto& icon : f.Icons()) {
            EXPECT_FALSE(icon->GetSceneObject().ActiveSelf());
            EXPECT_EQ(icon->GetTransform().Parent(), &ObjectPooler::Instance()->GetTransform());
        }
    }
}

// Bursts one after another, and one starting while the last one's icons are still landing, each fly and
// return their own icons, whichever kept burst they were given.
TEST(MoneyFly, BurstsInARowEachReturnTheirOwnIcons) {
    FlyScene f;
    f.Build(10);
    const float total = f.fly->spreadDuration + f.fly->flyDuration;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        f.fly->Spawn({0, 0, 5}, 2);
        ASSERT_EQ(f.Flying().size(), 2u);
        f.Run(total - 4 * Frame);
        f.fly->Spawn({1, 0, 5}, 3); // the first two still in the air
        ASSERT_EQ(f.Flying().size(), 5u);
        f.Run(6 * Frame);
        EXPECT_EQ(f.Flying().size(), 3u) << "the first burst's icons are back, the second's fly on";
        f.Run(total);
        EXPECT_TRUE(f.Flying().empty());
    }
    EXPECT_TRUE(f.scene.LogLines().empty()) << f.scene.Dump(LogLevel::Error);
}
