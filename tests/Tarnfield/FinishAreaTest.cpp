// The finish area: closed and invisible while enemies live, opened by the last death with its bridge, a
// bobbing arrow, a pulsing marker and one soft haptic; closed again, it freezes its animations where they
// are.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Brackwater/Level.h"
#include "Brackwater/RegisterTypes.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Registry/EngineTypes.h"
#include "Engine/Tween/Tweens.h"
#include "Harness/TempFolder.h"
#include "Harness/TestScene.h"
#include "Tarnfield/Arrow.h"
#include "Tarnfield/FinishArea.h"
#include "Tarnfield/RegisterTypes.h"

using Brackwater::Level;
using Engine::HapticKind;
using Engine::SceneObject;
using Engine::Tweens;
using Engine::Vector3;
using Tarnfield::FinishArea;

namespace {

// Passed to Step where a test needs a single frame; longer stretches go through Run, which takes
// seconds.
constexpr float Frame = 1.0f / 60.0f;
constexpr float ArrowHeight = 3.0f;
constexpr float MarkerScale = 0.5f;
// Children of the area are placed relative to this, so a Point at local z 2 ends up at world z 12.
const Vector3 AreaPosition{0, 0, 10};

// Has no health or damage: a test raises died by hand, which makes the moment of each death exact.
struct Enemy : Engine::Component, Brackwater::ILevelEnemy {
    Engine::Event<> died;
    Engine::Event<>& OnDied() override { return died; }
};

// What the player's side of a contact sees when it walks into something: the finish area, if it is one.
struct Walker : Engine::Component {
    struct Entry {
        bool isFinish = false;
        bool wasOpen = false;
        Vector3 finishPosition{0.0f};
    };
    std::vector<Entry> entries;
    void OnOverlapBegin(Engine::Collider& other) override {
        Entry entry;
        if (auto area = other.GetComponent<FinishArea>()) {
            entry.isFinish = true;
            entry.wasOpen = area->IsActive();
            entry.finishPosition = area->FinishPosition();
        }
        entries.push_back(entry);
    }
};

std::shared_ptr<const Engine::Template> FinishLevel(int enemies) {
    auto t = std::make_shared<Engine::Template>("Level");
    t->root.name = "Level";
    t->root.Add<Level>();
    for (int i = 0; i < enemies; ++i)
        t->root.AddChild("Enemy" + std::to_string(i)).Add<Enemy>();
    t->root.AddChild("Bridge");
    // Nothing more is added to the root while this reference is in use; the later AddChild calls
    // go to the area itself.
    Engine::TemplateNode& area = t->root.AddChild("Finish");
    area.position = AreaPosition;
    area.Add<Engine::BoxCollider>([](Engine::BoxCollider& box, Engine::CopyContext&) {
        box.isTrigger = true;
        box.size = Vector3(2.0f);
    });
    // The paths start below the level root and name children that are added further down, so they
    // can be resolved only when the template is copied, not while it is being built.
    area.Add<FinishArea>([](FinishArea& f, Engine::CopyContext& ctx) {
        f.finishObjects = ctx.Find<SceneObject>("Finish/Decor");
        f.bridge = ctx.Find<SceneObject>("Bridge");
        f.arrow = ctx.Find<Engine::Transform>("Finish/Arrow");
        f.finishImage = ctx.Find<Engine::Transform>("Finish/Marker");
        f.finishPoint = ctx.Find<Engine::Transform>("Finish/Point");
    });
    area.AddChild("Decor");
    area.AddChild("Arrow").position = {0, ArrowHeight, 0};
    area.AddChild("Marker").scale = Vector3(MarkerScale);
    area.AddChild("Point").position = {0, 0, 2};
    return t;
}

// The raw pointers refer to objects living in the scene, and level and area stay null until
// BuildLevel has run, so each test calls it first. GoogleTest creates a new fixture for each test,
// so nothing collected here carries over.
class FinishAreas : public ::testing::Test {
protected:
    Testing::TestScene scene;
    SceneObject* level = nullptr;
    FinishArea* area = nullptr;
    std::vector<Enemy*> enemies;

    // Meant to run once per test: enemies are appended without clearing, so a second call would
    // mix two levels' enemies in one list.
    void BuildLevel(int enemyCount) {
        level = &scene.Instantiate(*FinishLevel(enemyCount));
        area = level->GetComponentInChildren<FinishArea>().Get();
        for (auto& e : level->GetComponentsInChildren<Enemy>())
            enemies.push_back(e.Get());
        // The level gets one frame before the haptic record is emptied, so the counts in the tests
        // start from zero after set-up.
        scene.Step(Frame);
        Engine::Haptics::ClearRecord();
    }
    void KillAll() {
        for (Enemy* e : enemies)
            e->died.Raise();
    }
    // The path is relative to the level root and must name an existing child, because the result
    // is dereferenced at once.
    Engine::Transform& Child(const std::string& path) { return *level->GetTransform().Find(path); }
    float ArrowY() { return Child("Finish/Arrow").LocalPosition().y; }
    float MarkerSize() { return Child("Finish/Marker").LocalScale().x; }
    // Reads the object's own flag rather than that of its parents; BridgeShown does the same.
    bool DecorShown() { return Child("Finish/Decor").GetSceneObject().ActiveSelf(); }
    bool BridgeShown() { return Child("Bridge").GetSceneObject().ActiveSelf(); }
    bool TriggerOn() { return area->GetComponent<Engine::BoxCollider>()->Enabled(); }
};

} // namespace

TEST_F(FinishAreas, AFreshAreaIsClosedAndHidden) {
    BuildLevel(2);
    EXPECT_FALSE(area->IsActive());
    EXPECT_FALSE(TriggerOn());
    EXPECT_FALSE(DecorShown());
    EXPECT_FALSE(BridgeShown());
    EXPECT_FALSE(Tweens::IsTweening(Child("Finish/Arrow")));
    EXPECT_FALSE(Tweens::IsTweening(Child("Finish/Marker")));
    EXPECT_TRUE(level->GetComponent<Level>()->HasFinishArea());
}

TEST_F(FinishAreas, TheLastDeathOpensItOnceWithOneSoftHapticAndEndlessAnimations) {
    BuildLevel(2);
    enemies[0]->died.Raise();
    EXPECT_FALSE(area->IsActive()) << "one enemy is still alive";
    EXPECT_TRUE(scene.Haptics().empty());

    enemies[1]->died.Raise();
    EXPECT_TRUE(area->IsActive());
    EXPECT_TRUE(TriggerOn());
    EXPECT_TRUE(DecorShown());
    EXPECT_TRUE(BridgeShown());
    // Comparing the whole list fails on a second haptic as well as on one of another kind.
    EXPECT_EQ(scene.Haptics(), (std::vector<HapticKind>{HapticKind::SoftImpact}));

    // Down 2 and the marker up to 1 over 0.8 s, eased in and out, then back, and again.
    struct Sample {
        float at;
        float arrowY;
        float markerSize;
    };
    // Symmetric easing passes the midpoint at half time, so at 0.4 s the marker is at (1 + 0.5) /
    // 2 = 0.75 and the arrow has sunk 1 of its 2.
    const float half = (1.0f + MarkerScale) / 2;
    // One leg takes 0.8 s and a full cycle 1.6 s: 2.0 s is 0.4 s into the second cycle, and 8.0 s
    // is exactly five cycles, back at rest.
    const std::vector<Sample> samples = {{0.4f, ArrowHeight - 1, half}, {0.8f, ArrowHeight - 2, 1.0f},
                                         {1.2f, ArrowHeight - 1, half}, {1.6f, ArrowHeight, MarkerScale},
                                         {2.0f, ArrowHeight - 1, half}, {8.0f, ArrowHeight, MarkerScale}};
    float elapsed = 0;
    for (const Sample& s : samples) {
        // Sample times are absolute but Run takes a duration, so the loop advances by the
        // difference: 0.4 s for the first four gaps, 6 s for the last.
        scene.Run(s.at - elapsed);
        elapsed = s.at;
        EXPECT_NEAR(ArrowY(), s.arrowY, 0.05f) << "at " << s.at << " s";
        EXPECT_NEAR(MarkerSize(), s.markerSize, 0.02f) << "at " << s.at << " s";
    }

    // Opened again half-way down: nothing new starts, so the arrow keeps its beat instead of sinking 2 more.
    scene.Run(0.4f);
    area->Activate();
    scene.Run(1.2f);
    // 8.0 + 0.4 + 1.2 = 9.6 s is six whole cycles, so an undisturbed arrow is back at 3. A fresh
    // bob started from height 2 would have gone down to 0 and be back up at 1.
    EXPECT_NEAR(ArrowY(), ArrowHeight, 0.05f);
    EXPECT_EQ(scene.Haptics().size(), 1u);
}

TEST_F(FinishAreas, ClosingFreezesTheAnimationsAndLeavesTheBridge) {
    BuildLevel(1);
    KillAll();
    scene.Run(0.4f);
    const float arrowY = ArrowY();
    const float markerSize = MarkerSize();
    // Guards the test itself: an arrow that had never moved would also pass the frozen checks
    // below.
    ASSERT_LT(arrowY, ArrowHeight - 0.5f);

    area->Deactivate();
    EXPECT_FALSE(area->IsActive());
    EXPECT_FALSE(TriggerOn());
    EXPECT_FALSE(DecorShown());
    EXPECT_TRUE(BridgeShown());
    // A tween still running would reach 1.4 s, with the arrow well on its way back up. Waiting 0.8
    // s instead would prove nothing, as at 1.2 s the arrow passes the same height again.
    scene.Run(1.0f);
    EXPECT_FLOAT_EQ(ArrowY(), arrowY) << "stopped where it was, not completed";
    EXPECT_FLOAT_EQ(MarkerSize(), markerSize);
    EXPECT_FALSE(Tweens::IsTweening(Child("Finish/Arrow")));
    EXPECT_FALSE(Tweens::IsTweening(Child("Finish/Marker")));
}

TEST_F(FinishAreas, WalkingInReportsTheAreaOnlyOnceItIsOpen) {
    BuildLevel(1);
    SceneObject& player = scene.CreateObject("Player");
    auto& body = player.AddComponent<Engine::Rigidbody>();
    body.isKinematic = true;
    player.AddComponent<Engine::SphereCollider>().radius = 0.5f;
    auto& walker = player.AddComponent<Walker>();

    // Moves from z 0 to 14 in steps of 0.25, passing the area at z 10, then jumps back to the
    // start and lets 0.1 s pass there. That leaves the player outside when the area opens, so the
    // second walk makes a new entry.
    auto walkThrough = [&] {
        for (float z = 0; z <= 14.0f; z += 0.25f) {
            player.GetTransform().SetPosition({0, 0, z});
            scene.Step(0.02f);
        }
        player.GetTransform().SetPosition({0, 0, 0});
        scene.Run(0.1f);
    };
    walkThrough();
    EXPECT_TRUE(walker.entries.empty()) << "a closed area has no trigger";

    KillAll();
    walkThrough();
    // Stops here on a wrong count, since the lines below read entries[0]. One entry for a pass of
    // many steps shows that contact is reported on entering, not on each step inside.
    ASSERT_EQ(walker.entries.size(), 1u);
    EXPECT_TRUE(walker.entries[0].isFinish);
    EXPECT_TRUE(walker.entries[0].wasOpen);
    const Vector3 point = walker.entries[0].finishPosition;
    EXPECT_NEAR(point.z, AreaPosition.z + 2, 1e-5f) << "the finish point's world position";

    // Moving the point after opening shows that FinishPosition follows its current world position
    // instead of one stored earlier.
    Child("Finish/Point").SetPosition({4, 1, 20});
    EXPECT_NEAR(area->FinishPosition().x, 4, 1e-5f);
    EXPECT_NEAR(area->FinishPosition().z, 20, 1e-5f);
}

// The arrow works without a finish area or level: from its own starting height of 5 it sinks 2 in
// 0.8 s and rises again.
TEST(Arrow, BobsFromTheFirstFrameOn) {
    Testing::TestScene scene;
    SceneObject& pointer = scene.CreateObject("Pointer");
    pointer.GetTransform().SetLocalPosition({1, 5, 2});
    pointer.AddComponent<Tarnfield::Arrow>();
    const std::vector<std::pair<float, float>> samples = {{0.4f, 4}, {0.8f, 3}, {1.6f, 5}, {2.4f, 3}};
    scene.Step(Frame); // the first frame starts it
    // Counting begins after the starting frame, so the sample times are measured from the start of
    // the bob.
    float elapsed = 0;
    for (const auto& [at, y] : samples) {
        scene.Run(at - elapsed);
        elapsed = at;
        EXPECT_NEAR(pointer.GetTransform().LocalPosition().y, y, 0.05f) << "at " << at << " s";
    }
    EXPECT_FLOAT_EQ(pointer.GetTransform().LocalPosition().x, 1);
    EXPECT_FLOAT_EQ(pointer.GetTransform().LocalPosition().z, 2);
}

// A level authored in a content file: the area's references and the modes are read by their names.
TEST(FinishAreaContent, AnAuthoredLevelOpensItsAreaAndHasItsModes) {
    // The content file refers to component types by string, so the types are registered before the
    // loader reads it.
    Engine::RegisterEngineTypes();
    Brackwater::RegisterTypes();
    Tarnfield::RegisterTypes();
    Testing::TempFolder content;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the loader opens it. Paths in this file begin with the root's name, Level, unlike
    // those in FinishLevel.
    std::ofstream(content.Path() / "scene.json") << R"({"objects": [{"name": "Level",
        "components": [{"type": "Brackwater.Level"}],
        "children": [
            {"name": "Shop", "components": [{"type": "Brackwater.Manager.ShopMode"}]},
            {"name": "Action", "components": [{"type": "Brackwater.Manager.ActionMode"}]},
            {"name": "Bridge"},
            {"name": "Pointer", "position": [0, 4, 0], "components": [{"type": "Tarnfield.Arrow"}]},
            {"name": "Finish", "components": [
                {"type": "Engine.BoxCollider", "fields": {"isTrigger": true}},
                {"type": "Tarnfield.FinishArea", "fields": {"finishObjects": "Level/Finish/Decor",
                    "bridge": "Level/Bridge", "arrow": "Level/Finish/Arrow", "finishImage": "Level/Finish/Marker",
                    "finishPoint": "Level/Finish/Point"}}],
             "children": [{"name": "Decor"}, {"name": "Arrow"}, {"name": "Marker"},
                          {"name": "Point", "position": [0, 0, 3]}]}]}]})";
    Engine::ContentLoader loader(content.Path());
    auto sceneTemplate = loader.LoadScene();
    Testing::TestScene scene;
    scene.Load(*sceneTemplate);
    scene.Step(Frame);
    auto level = scene.FindFirst<Level>();
    ASSERT_TRUE(level);
    ASSERT_EQ(level->GameModes().size(), 2u);
    // The modes come in the order of the children in the file, Shop before Action.
    EXPECT_EQ(level->GameModes()[0]->FullTypeName(), "Brackwater.Manager.ShopMode");
    EXPECT_EQ(level->GameModes()[1]->FullTypeName(), "Brackwater.Manager.ActionMode");
    auto area = scene.FindFirst<FinishArea>(true);
    ASSERT_TRUE(area);
    // The five references are checked together before use, because the lines below dereference
    // several of them.
    ASSERT_TRUE(area->bridge && area->finishObjects && area->arrow && area->finishImage && area->finishPoint);
    EXPECT_FALSE(area->bridge->ActiveSelf());
    // Finish has no position in the file, so the point's local z of 3 is also its world z.
    EXPECT_NEAR(area->FinishPosition().z, 3, 1e-5f);
    // This level has no enemies whose death could open the area, and the closed bridge above shows
    // that having none doesn't open it either, so the test opens it directly.
    area->Activate();
    EXPECT_TRUE(area->bridge->ActiveSelf());
    EXPECT_TRUE(Tweens::IsTweening(*area->arrow));
    EXPECT_TRUE(Tweens::IsTweening(scene.FindFirst<Tarnfield::Arrow>()->GetTransform()))
        << "the hand-placed pointer bobs";
}
