// The player's finish run-out: walking into the opened finish area closes it, runs the character toward the
// finish point, reports the win once and brings the next level after the fade, or at once without one.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Brackwater/Manager/TransitionManager.h"
#include "Brackwater/Manager/UIManager.h"
#include "Brackwater/RegisterTypes.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Registry/EngineTypes.h"
#include "Engine/Tween/Tweens.h"
#include "Engine/UI/Image.h"
#include "Harness/TempFolder.h"
#include "PlayerFixture.h"
#include "Tarnfield/FinishArea.h"
#include "Tarnfield/Player/FinishController.h"
#include "Tarnfield/RegisterTypes.h"

using Brackwater::Level;
using Brackwater::Manager::GameManager;
using Brackwater::Manager::LevelManager;
using Engine::LogLevel;
using Engine::ProgressionStatus;
using Engine::SceneObject;
using Engine::Vector3;
using Tarnfield::FinishArea;
using Tarnfield::Player::FinishController;

namespace {

const Vector3 AreaPosition{0, 0, 10};
// Off to the side and above the character: the run and the turn both have something to show.
const Vector3 FinishPoint{3, 1, 12};
// A trigger under the finish area's object, on the way to it, and a bare one behind the start.
constexpr float GlowZ = 6.0f;
constexpr float ZoneZ = -6.0f;

struct Enemy : Engine::Component, Brackwater::ILevelEnemy {
    Engine::Event<> died;
    Engine::Event<>& OnDied() override { return died; }
};

Engine::TemplateNode& Trigger(Engine::TemplateNode& node, float size) {
    node.Add<Engine::BoxCollider>([size](Engine::BoxCollider& box, Engine::CopyContext&) {
        box.isTrigger = true;
        box.size = Vector3(size);
    });
    return node;
}

std::shared_ptr<const Engine::Template> FinishLevel(const std::string& name) {
    auto t = std::make_shared<Engine::Template>(name);
    t->root.name = name;
    t->root.Add<Level>();
    t->root.AddChild("Enemy").Add<Enemy>();
    t->root.AddChild("Bridge");
    Engine::TemplateNode& area = Trigger(t->root.AddChild("Finish"), 2.0f);
    area.position = AreaPosition;
    area.Add<FinishArea>([](FinishArea& f, Engine::CopyContext& ctx) {
        f.finishObjects = ctx.Find<SceneObject>("Finish/Decor");
        f.bridge = ctx.Find<SceneObject>("Bridge");
        f.finishPoint = ctx.Find<Engine::Transform>("Finish/Point");
    });
    area.AddChild("Decor");
    area.AddChild("Point").position = FinishPoint - AreaPosition;
    Trigger(area.AddChild("Glow"), 1.0f).position = {0, 0, GlowZ - AreaPosition.z};
    Trigger(t->root.AddChild("Zone"), 1.0f).position = {0, 0, ZoneZ};
    return t;
}

class FinishRunOut : public Testing::PlayerFixture {
protected:
    // Three levels with a finish area each, the completion screen, the fade if asked, and the player with
    // its run-out. The first level is loaded and playing.
    void BuildRunOut(bool withFade) {
        Build({FinishLevel("Level-1"), FinishLevel("Level-2"), FinishLevel("Level-3")});
        joystick = &MakeJoystick();
        GameManager::Instance()->joystick = *joystick;
        player = &MakePlayer();
        player->GetSceneObject().AddComponent<FinishController>();

        completed = &scene.CreateObject("LevelCompletedUI").AddComponent<Brackwater::UI::LevelCompletedUI>();
        scene.CreateObject("UIManager").AddComponent<Brackwater::Manager::UIManager>().levelCompletedUI =
            completed;
        if (withFade) {
            cover = &scene.CreateObject("Transition").AddComponent<Engine::Image>();
            cover->color = Engine::Color(0, 0, 0, 0);
            cover->SetEnabled(false);
            scene.CreateObject("TransitionManager")
                .AddComponent<Brackwater::Manager::TransitionManager>()
                .transitionImage = cover;
        }
        scene.Step(Step);
        ASSERT_EQ(LevelName(), "Level-1");
        Engine::Haptics::ClearRecord();
    }

    // Moves the character a quarter unit a frame toward z, one physics step each, until `stop` holds.
    template <class F> bool WalkTo(float z, F&& stop) {
        const float direction = z > PlayerTransform().Position().z ? 0.25f : -0.25f;
        for (float at = PlayerTransform().Position().z; (z - at) * direction > 0; at += direction) {
            PlayerTransform().SetPosition({0, 0, at + direction});
            scene.Step(Step);
            if (stop()) return true;
        }
        return false;
    }
    bool WalkTo(float z) {
        return WalkTo(z, [] { return false; });
    }

    std::string LevelName() const { return (*LevelManager::CurrentLevel)->GetSceneObject().Name(); }
    FinishArea& Area() const {
        return *(*LevelManager::CurrentLevel)->GetComponentInChildren<FinishArea>(true);
    }
    void OpenArea() { (*LevelManager::CurrentLevel)->GetComponentInChildren<Enemy>()->died.Raise(); }
    int StoredIndex() { return scene.Prefs().GetInt("com.brackwater.levelindex", -1); }
    int Cues(Engine::HapticKind kind) const {
        int n = 0;
        for (Engine::HapticKind played : scene.Haptics())
            n += played == kind;
        return n;
    }
    std::vector<std::string> Progressions(ProgressionStatus status) {
        std::vector<std::string> names;
        for (const auto& e : scene.Analytics().Events())
            if (e.status == status) names.push_back(e.name);
        return names;
    }
    // Nothing has happened to the level, the store, the screen or the character.
    void ExpectStillPlaying(const std::string& what) {
        EXPECT_TRUE(GameManager::IsPlaying()) << what;
        EXPECT_EQ(LevelName(), "Level-1") << what;
        EXPECT_EQ(StoredIndex(), -1) << what;
        EXPECT_TRUE(Progressions(ProgressionStatus::Complete).empty()) << what;
        EXPECT_FALSE(completed->GetSceneObject().ActiveSelf()) << what;
        EXPECT_FALSE(Engine::Tweens::IsTweening(PlayerTransform())) << what;
        if (cover) {
            EXPECT_FALSE(cover->Enabled()) << what;
        }
    }

    Brackwater::UI::LevelCompletedUI* completed = nullptr;
    Engine::Image* cover = nullptr;
};

struct RunOutCase {
    const char* what;
    bool withFade;
};
class FinishRunOutCases : public FinishRunOut, public ::testing::WithParamInterface<RunOutCase> {};

} // namespace

TEST_P(FinishRunOutCases, TheOpenedAreaEndsTheLevelOnceAndTheNextOneFollows) {
    const RunOutCase& c = GetParam();
    BuildRunOut(c.withFade);

    WalkTo(AreaPosition.z + 4);
    WalkTo(0);
    ExpectStillPlaying("walking through the closed area and the glow under it");

    OpenArea();
    ASSERT_TRUE(Area().IsActive());
    ASSERT_TRUE(WalkTo(AreaPosition.z, [&] { return !Progressions(ProgressionStatus::Complete).empty(); }))
        << "never entered";
    const Vector3 start{0, 0, PlayerTransform().Position().z};

    // Whatever else follows, the entry is reported as one win of the first level.
    EXPECT_EQ(Progressions(ProgressionStatus::Complete), (std::vector<std::string>{"Level-1"}));
    EXPECT_EQ(Cues(Engine::HapticKind::Success), 1);

    if (!c.withFade) {
        EXPECT_EQ(LevelName(), "Level-2") << "at once, in the frame of the entry";
        EXPECT_EQ(StoredIndex(), 1);
        EXPECT_TRUE(GameManager::IsPlaying());
        EXPECT_EQ(PlayerTransform().Position(), Vector3(0.0f));
        EXPECT_FALSE(Engine::Tweens::IsTweening(PlayerTransform()));
        EXPECT_TRUE(scene.Logged(LogLevel::Error, "Brackwater.Manager.TransitionManager"))
            << scene.Dump(LogLevel::Error);
    } else {
        FinishArea& area = Area();
        EXPECT_FALSE(area.IsActive()) << "closed by the entry";
        EXPECT_FALSE(area.GetComponent<Engine::BoxCollider>()->Enabled());
        EXPECT_TRUE(completed->GetSceneObject().ActiveSelf());
        EXPECT_TRUE(cover->Enabled());
        ASSERT_GT(start.z, AreaPosition.z - 2) << "the run starts where the character walked in";

        // One run of 3 s toward the finish point, eased out, cut off by the load at 2 s; the turn toward it
        // takes 0.2 s and tilts the character up, since no axis is locked.
        const Vector3 toPoint = FinishPoint - start;
        float elapsed = 0;
        while (LevelName() == "Level-1" && elapsed < 3.0f) {
            scene.Step(Step);
            elapsed += Step;
            const float facing =
                Engine::Math::Dot(PlayerTransform().Forward(), Engine::Math::Normalized(toPoint));
            if (std::abs(elapsed - 0.1f) < Step / 2) {
                EXPECT_GT(facing, 0.9f) << "half-way through the turn, eased out";
                EXPECT_LT(facing, 0.995f) << "the turn takes 0.2 s";
            }
            if (std::abs(elapsed - 1.0f) < Step / 2) {
                const float t = elapsed / 3.0f;
                Testing::ExpectNear(PlayerTransform().Position(), start + toPoint * (1 - (1 - t) * (1 - t)),
                                    0.1f, "a third into the run");
                Testing::ExpectNear(PlayerTransform().Forward(), Engine::Math::Normalized(toPoint), 0.02f,
                                    "facing the point");
                EXPECT_FALSE(GameManager::IsPlaying());
                EXPECT_EQ(StoredIndex(), 1) << "the win is stored when it happens, before the fade";
                EXPECT_EQ(LevelName(), "Level-1") << "while the won level stays on screen";
            }
        }
        EXPECT_NEAR(elapsed, 2.0f, 0.03f) << "the next level comes at the fade's midpoint";
        EXPECT_EQ(LevelName(), "Level-2");
        EXPECT_EQ(StoredIndex(), 1) << "one load of the next level";
        EXPECT_EQ(PlayerTransform().Position(), Vector3(0.0f)) << "the load stops the run";
        EXPECT_FALSE(Engine::Tweens::IsTweening(PlayerTransform()));
        EXPECT_FALSE(completed->GetSceneObject().ActiveSelf());
        scene.Run(0.65f, 1.0f / Step);
        EXPECT_FALSE(cover->Enabled()) << "cleared 2.6 s after the entry";
        EXPECT_FALSE(scene.Logged(LogLevel::Error, "")) << scene.Dump(LogLevel::Error);
    }

    scene.Run(3.0f, 1.0f / Step);
    EXPECT_EQ(LevelName(), "Level-2") << "one run-out only";
    EXPECT_EQ(StoredIndex(), 1);
    EXPECT_EQ(Progressions(ProgressionStatus::Complete).size(), 1u);
    EXPECT_EQ(Progressions(ProgressionStatus::Start), (std::vector<std::string>{"Level-1", "Level-2"}));
    EXPECT_FALSE(Area().IsActive()) << "the next level's area starts closed";
}

INSTANTIATE_TEST_SUITE_P(Fades, FinishRunOutCases,
                         ::testing::Values(RunOutCase{"WithTheFade", true},
                                           RunOutCase{"WithoutAFade", false}),
                         [](const auto& info) { return std::string(info.param.what); });

// Other triggers the character walks into are none of the run-out's business, even with the area open.
TEST_F(FinishRunOut, OtherTriggersAreIgnored) {
    BuildRunOut(true);
    OpenArea();
    struct Case {
        const char* what;
        float z;
    };
    for (const Case& c :
         {Case{"a bare trigger zone", ZoneZ}, Case{"a trigger under the area's object", GlowZ}}) {
        WalkTo(c.z);
        scene.Run(0.1f, 1.0f / Step);
        ExpectStillPlaying(c.what);
        EXPECT_TRUE(Area().IsActive()) << c.what;
        WalkTo(0);
    }
}

// The character's run-out as a scene file authors it, by its dotted name and with no fields of its own.
TEST(FinishControllerContent, LoadsOnTheCharactersObject) {
    Engine::RegisterEngineTypes();
    Brackwater::RegisterTypes();
    Tarnfield::RegisterTypes();
    Testing::TempFolder content;
    std::ofstream(content.Path() / "scene.json") << R"({"objects": [{"name": "Player",
        "components": [{"type": "Engine.CapsuleCollider"}, {"type": "Tarnfield.Player.FinishController"}]}]})";
    Engine::ContentLoader loader(content.Path());
    auto sceneTemplate = loader.LoadScene();
    Testing::TestScene scene;
    scene.Load(*sceneTemplate);
    EXPECT_TRUE(scene.FindFirst<FinishController>());
}
