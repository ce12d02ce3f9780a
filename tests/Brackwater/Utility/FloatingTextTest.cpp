#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "Brackwater/Manager/ObjectPooler.h"
#include "Brackwater/Utility/FloatingText.h"
#include "Brackwater/Utility/FloatingTextSpawner.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/Camera.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Harness/TestScene.h"

using Brackwater::Manager::ObjectPooler;
using Brackwater::Utility::FloatingText;
using Brackwater::Utility::FloatingTextSpawner;
using Engine::LogLevel;
using Engine::Vector2;
using Engine::Vector3;

namespace {

constexpr float Frame = 1.0f / 60.0f;

std::shared_ptr<const Engine::Template> LabelTemplate() {
    auto t = std::make_shared<Engine::Template>("Label");
    t->root.name = "Label";
    t->root.Add<Engine::RectTransform>([](Engine::RectTransform& r, Engine::CopyContext&) {
        r.sizeDelta = {300.0f, 100.0f};
    });
    t->root.Add<Engine::Text>([](Engine::Text&, Engine::CopyContext&) {});
    t->root.Add<FloatingText>([](FloatingText& f, Engine::CopyContext& ctx) {
        f.text = ctx.Find<Engine::Text>(".");
        f.duration = 0.8f;
        f.rise = 1.0f;
        f.popScale = 1.5f;
        f.popDuration = 0.1f;
        f.fadeDuration = 0.3f;
    });
    return t;
}

// A camera looking down +Z, a screen canvas with the spawner's layer, and a pool of labels.
struct LabelScene {
    Testing::TestScene scene;

    explicit LabelScene(int poolSize, bool withSpawner = true) {
        Engine::Screen::SetSize(1080, 1920);
        Engine::SceneObject& cameraObject = scene.CreateObject("MainCamera");
        cameraObject.SetTag(Engine::Camera::MainCameraTag);
        cameraObject.GetTransform().SetPosition({0, 0, -10});
        camera = &cameraObject.AddComponent<Engine::Camera>();

        Engine::SceneObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<Engine::Canvas>();
        if (withSpawner) {
            Engine::SceneObject& layer = scene.CreateObject("Popups", &canvas.GetTransform());
            layer.AddComponent<Engine::RectTransform>().SetAnchors({0, 0}, {1, 1});
            layer.GetComponent<Engine::RectTransform>()->sizeDelta = {0, 0};
            spawner = &layer.AddComponent<FloatingTextSpawner>();
        }
        Engine::Template pooler("Pooler");
        pooler.root.name = "Pooler";
        pooler.root.Add<ObjectPooler>([poolSize](ObjectPooler& p, Engine::CopyContext&) {
            p.pools = {{"label", LabelTemplate(), poolSize}};
        });
        scene.Instantiate(pooler);
        scene.Step(Frame);
    }

    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += Frame)
            scene.Step(Frame);
    }

    Engine::Camera* camera = nullptr;
    FloatingTextSpawner* spawner = nullptr;
};

} // namespace

// A label is shown under the spawner's layer at the world point's place on screen, in its colour, starts
// larger and settles, climbs with its point, fades over its last moments and is back in the pool, under the
// pooler, when its time is up.
TEST(FloatingText, RisesFadesAndReturnsToItsPool) {
    LabelScene s(4);
    const Vector3 point(1, 0, 5);
    const Engine::Color gold(1.0f, 0.8f, 0.2f, 1.0f);
    Engine::Ref<FloatingText> label = FloatingTextSpawner::Show("label", point, "12", gold);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text->text, "12");
    EXPECT_EQ(label->GetTransform().Parent(), &s.spawner->GetTransform());
    const Vector2 start(s.camera->WorldToScreenPoint(point));
    EXPECT_LT(glm::length(Vector2(label->GetTransform().Position()) - start), 0.5f);
    EXPECT_FLOAT_EQ(label->GetTransform().LocalScale().x, 1.5f);
    EXPECT_FLOAT_EQ(label->text->color.a, 1.0f);

    s.Run(0.2f);
    EXPECT_FLOAT_EQ(label->GetTransform().LocalScale().x, 1.0f) << "settled after the pop";
    const float y1 = label->GetTransform().Position().y;
    EXPECT_GT(y1, start.y) << "climbing";
    EXPECT_FLOAT_EQ(label->text->color.a, 1.0f) << "not fading yet";
    EXPECT_FLOAT_EQ(label->text->color.r, gold.r);

    s.Run(0.4f); // 0.6 s in: a third of the fade gone
    EXPECT_GT(label->GetTransform().Position().y, y1);
    EXPECT_NEAR(label->text->color.a, 2.0f / 3.0f, 0.08f);
    // The top of the climb: the rise projected from the point, on the screen.
    const Vector2 top(s.camera->WorldToScreenPoint(point + Vector3(0, 1, 0)));
    EXPECT_LE(label->GetTransform().Position().y, top.y + 0.5f);

    s.Run(0.25f);
    EXPECT_FALSE(label->GetSceneObject().ActiveSelf()) << "back in the pool";
    EXPECT_EQ(label->GetTransform().Parent(), &ObjectPooler::Instance()->GetTransform());
    EXPECT_FLOAT_EQ(label->GetTransform().LocalScale().x, 1.0f);
    EXPECT_EQ(s.scene.CountLogged(LogLevel::Error, ""), 0) << s.scene.Dump(LogLevel::Error);
}

// With every label of the pool showing, the next request restarts the one shown longest, at its new point
// with its new text; the others go on.
TEST(FloatingText, AFullPoolRestartsTheOldestLabel) {
    LabelScene s(2);
    const Engine::Color white(1, 1, 1, 1);
    auto first = FloatingTextSpawner::Show("label", {-2, 0, 5}, "1", white);
    s.Run(0.1f);
    auto second = FloatingTextSpawner::Show("label", {0, 0, 5}, "2", white);
    s.Run(0.1f);
    auto third = FloatingTextSpawner::Show("label", {2, 0, 5}, "3", white);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(third.Get(), first.Get());
    EXPECT_EQ(third->text->text, "3");
    EXPECT_FLOAT_EQ(third->Elapsed(), 0.0f);
    EXPECT_TRUE(second->GetSceneObject().ActiveSelf());
    s.Run(0.75f); // the second's time is up, the restarted one has 0.05 s left
    EXPECT_FALSE(second->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(third->GetSceneObject().ActiveSelf()) << "restarted, so it lasts its full time";
}

// A caller switched off in content (no pool named) or a scene without a spawner shows nothing and says
// nothing; a pool name that the pooler lacks is the pooler's error.
TEST(FloatingText, NothingFloatsWithoutAPoolNameASpawnerOrAPool) {
    const Engine::Color white(1, 1, 1, 1);
    {
        LabelScene s(2);
        EXPECT_FALSE(FloatingTextSpawner::Show("", {0, 0, 5}, "1", white));
        EXPECT_EQ(s.scene.LogLines().size(), 0u);
        EXPECT_FALSE(FloatingTextSpawner::Show("nothing", {0, 0, 5}, "1", white));
        EXPECT_TRUE(s.scene.Logged(LogLevel::Error, "Check the tag!: nothing"));
    }
    {
        LabelScene s(2, false);
        s.scene.ClearLog();
        EXPECT_FALSE(FloatingTextSpawner::Show("label", {0, 0, 5}, "1", white));
        EXPECT_EQ(s.scene.LogLines().size(), 0u);
        for (auto& copy : ObjectPooler::Instance()->Copies("label"))
            EXPECT_FALSE(copy->GetSceneObject().ActiveSelf());
    }
}
