#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Brackwater/Manager/CameraManager.h"
#include "Brackwater/Manager/FailureCam.h"
#include "Brackwater/Manager/GameCam.h"
#include "Brackwater/Manager/SuccessCam.h"
#include "Brackwater/Manager/VirtualCameraConfigs.h"
#include "Brackwater/RegisterTypes.h"
#include "Brackwater/Utility/VirtualCameraLocker.h"
#include "Engine/Cameras/CameraMixer.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/Time.h"
#include "Engine/Registry/EngineTypes.h"
#include "Harness/TempFolder.h"
#include "SpineFixture.h"

using Brackwater::Level;
using Brackwater::Manager::CameraManager;
using Brackwater::Manager::LevelManager;
using Brackwater::Manager::VirtualCameraConfigs;
using Type = Brackwater::Manager::CameraManager::CameraType;
using Engine::LogLevel;

namespace {

// The level's camera settings as authored: a type and paths inside the level template ("" for none).
struct Authored {
    Type type;
    std::string follow;
    std::string lookAt;
};

// A level whose root names its camera targets among its children "Player" and "Podium".
std::shared_ptr<const Engine::Template> LevelWithCameras(const std::string& name,
                                                         std::vector<Authored> configs) {
    auto t = std::make_shared<Engine::Template>(name);
    t->root.name = name;
    t->root.Add<Level>([configs](Level& level, Engine::CopyContext& context) {
        auto find = [&context](const std::string& path) {
            return path.empty() ? Engine::Ref<Engine::Transform>() : context.Find<Engine::Transform>(path);
        };
        for (const Authored& a : configs)
            level.cameraConfigs.push_back({a.type, find(a.follow), find(a.lookAt)});
    });
    t->root.AddChild("Player");
    t->root.AddChild("Podium");
    return t;
}

class CameraRig : public ::testing::Test, public Testing::SpineFixture {
protected:
    // The camera manager with one camera of each listed type as children, in that order, and the main view
    // with a mixer that cuts. Every camera starts enabled, as a scene may author them.
    void BuildRig(std::vector<Type> types = {Type::Game, Type::Success, Type::Failure}) {
        Engine::Template rig("Cameras");
        rig.root.name = "Cameras";
        rig.root.Add<CameraManager>();
        for (Type type : types) {
            Engine::TemplateNode& node = rig.root.AddChild(CameraManager::CameraTypeName(type) + "Cam");
            node.Add<Engine::CameraFollow>();
            node.Add<Engine::CameraNoise>([](Engine::CameraNoise& noise, Engine::CopyContext&) {
                noise.amplitudeGain = 0.0f;
                noise.frequencyGain = 0.0f;
            });
            if (type == Type::Game) node.Add<Brackwater::Manager::GameCam>();
            if (type == Type::Success) node.Add<Brackwater::Manager::SuccessCam>();
            if (type == Type::Failure) node.Add<Brackwater::Manager::FailureCam>();
        }
        scene.Instantiate(rig);
        Engine::SceneObject& main = scene.CreateObject("Main Camera");
        main.SetTag("MainCamera");
        main.AddComponent<Engine::Camera>();
        mixer = &main.AddComponent<Engine::CameraMixer>();
        mixer->defaultBlend.style = Engine::CameraBlendStyle::Cut;
    }

    Engine::VirtualCamera& Camera(Type type) {
        return *scene.Find("Cameras/" + CameraManager::CameraTypeName(type) + "Cam")
                    ->GetComponent<Engine::VirtualCamera>();
    }
    Engine::CameraNoise& Noise(Type type) { return *Camera(type).Noise(); }
    std::vector<std::string> Enabled() {
        std::vector<std::string> names;
        for (Type type : {Type::Game, Type::Success, Type::Failure})
            if (Engine::SceneObject* o = scene.Find("Cameras/" + CameraManager::CameraTypeName(type) + "Cam"))
                if (o->GetComponent<Engine::VirtualCamera>()->Enabled()) names.push_back(o->Name());
        return names;
    }
    Engine::Transform* Target(const char* name) {
        return (*LevelManager::CurrentLevel)->GetTransform().Find(name);
    }
    CameraManager& Cameras() { return *CameraManager::Instance(); }

    Engine::CameraMixer* mixer = nullptr;
};

} // namespace

TEST_F(CameraRig, LoadingALevelPointsItsCamerasAndMakesTheGameCameraLive) {
    BuildRig();
    Build({LevelWithCameras("Level-1", {{Type::Game, "Player", "Player"}, {Type::Success, "Podium", ""}}),
           LevelWithCameras("Level-2", {{Type::Game, "Podium", ""}, {Type::Game, "Player", "Podium"}})});
    scene.Step();
    EXPECT_EQ(Camera(Type::Game).follow.Get(), Target("Player"));
    EXPECT_EQ(Camera(Type::Game).lookAt.Get(), Target("Player"));
    EXPECT_EQ(Camera(Type::Success).follow.Get(), Target("Podium"));
    EXPECT_FALSE(Camera(Type::Success).lookAt) << "an empty reference clears the target";
    EXPECT_FALSE(Camera(Type::Failure).follow) << "no entry, no target";
    EXPECT_EQ(Enabled(), (std::vector<std::string>{"GameCam"}));
    EXPECT_EQ(mixer->ActiveVirtualCamera().Get(), &Camera(Type::Game));

    // The next level: a later entry of a type wins, a type without an entry keeps its targets, and the
    // game camera, live already, is not switched off and on again.
    Engine::Transform* podium = Target("Podium");
    const unsigned long activation = Camera(Type::Game).ActivationOrder();
    LevelManager::StopLevel(true);
    Cameras().SetCamera(Type::Game);
    const unsigned long relit = Camera(Type::Game).ActivationOrder();
    Levels().LoadLevel(true);
    EXPECT_EQ(Camera(Type::Game).follow.Get(), Target("Player"));
    EXPECT_EQ(Camera(Type::Game).lookAt.Get(), Target("Podium"));
    EXPECT_EQ(Camera(Type::Success).follow.Get(), podium) << "kept from the previous level";
    EXPECT_GT(relit, activation) << "switching back from the success camera enables the game camera";
    EXPECT_EQ(Camera(Type::Game).ActivationOrder(), relit) << "the load found it live";
    EXPECT_TRUE(scene.Dump(LogLevel::Error).empty()) << scene.Dump(LogLevel::Error);
}

TEST_F(CameraRig, StoppingALevelShowsTheSuccessOrFailureCameraUntilTheNextLoad) {
    BuildRig();
    Build(1);
    scene.Step();
    struct Case {
        bool success;
        const char* live;
    };
    for (const Case& c : {Case{true, "SuccessCam"}, Case{false, "FailureCam"}}) {
        LevelManager::StopLevel(c.success);
        scene.Step();
        EXPECT_EQ(Enabled(), (std::vector<std::string>{c.live}));
        EXPECT_EQ(mixer->ActiveVirtualCamera()->GetSceneObject().Name(), c.live);
        LevelManager::StopLevel(!c.success); // a second stop changes nothing
        EXPECT_EQ(Enabled(), (std::vector<std::string>{c.live}));

        Levels().LoadLevel(false);
        scene.Step();
        EXPECT_EQ(Enabled(), (std::vector<std::string>{"GameCam"}));
        EXPECT_EQ(mixer->ActiveVirtualCamera().Get(), &Camera(Type::Game));
    }
}

// The rig lacks a camera the level names: the error is logged, and the load and the stop complete.
TEST_F(CameraRig, ATypeTheRigLacksIsLoggedAndTheLevelFlowGoesOn) {
    BuildRig({Type::Game, Type::Success});
    Build({LevelWithCameras("Level-1", {{Type::Failure, "Player", ""}, {Type::Game, "Player", ""}})});
    scene.Step();
    EXPECT_EQ(scene.CountLogged(LogLevel::Error, "The camera rig has no Failure camera"), 1)
        << scene.Dump(LogLevel::Error);
    ASSERT_TRUE(*LevelManager::CurrentLevel);
    EXPECT_TRUE(Brackwater::Manager::GameManager::IsPlaying());
    EXPECT_EQ(Camera(Type::Game).follow.Get(), Target("Player"));
    EXPECT_EQ(Enabled(), (std::vector<std::string>{"GameCam"}));

    LevelManager::StopLevel(false);
    EXPECT_EQ(scene.CountLogged(LogLevel::Error, "The camera rig has no Failure camera"), 2);
    EXPECT_EQ(Enabled(), (std::vector<std::string>{"GameCam"})) << "the live camera stays live";
    EXPECT_FALSE(Brackwater::Manager::GameManager::IsPlaying());
    EXPECT_EQ(scene.Analytics().Events().back().status, Engine::ProgressionStatus::Fail);
}

TEST_F(CameraRig, ARigWithoutAGameCameraStillLoadsTheLevel) {
    BuildRig({Type::Success});
    Build(1);
    scene.Step();
    EXPECT_TRUE(scene.Logged(LogLevel::Error, "The camera rig has no Game camera"))
        << scene.Dump(LogLevel::Error);
    EXPECT_TRUE(*LevelManager::CurrentLevel);
    EXPECT_TRUE(Brackwater::Manager::GameManager::IsPlaying());
    LevelManager::StopLevel(true);
    EXPECT_EQ(Enabled(), (std::vector<std::string>{"SuccessCam"}));
}

// The live camera's noise gains over scaled time, sampled every 0.05 s of unscaled time.
class Shaking : public CameraRig, public ::testing::WithParamInterface<float> {
protected:
    void SetUp() override {
        BuildRig();
        Build(1);
        scene.Step();
        Engine::Time::SetTimeScale(GetParam());
    }
    // Steps until `scaled` seconds of game time have passed since `since`.
    void RunScaled(double since, double scaled) {
        while (Engine::Time::Now() + 1e-6 < since + scaled)
            scene.Step(0.01f);
    }
    float Amplitude() { return Noise(Type::Game).amplitudeGain; }
    float Frequency() { return Noise(Type::Game).frequencyGain; }
};

TEST_P(Shaking, ATimedShakeLastsItsDurationOfGameTime) {
    const double start = Engine::Time::Now();
    Cameras().ShakeCamera(0.5f, 0.5f, 0.3f);
    EXPECT_FLOAT_EQ(Amplitude(), 0.5f) << "at once";
    EXPECT_FLOAT_EQ(Frequency(), 0.5f);
    RunScaled(start, 0.28);
    EXPECT_FLOAT_EQ(Amplitude(), 0.5f);
    RunScaled(start, 0.31);
    EXPECT_FLOAT_EQ(Amplitude(), 0.0f);
    EXPECT_FLOAT_EQ(Frequency(), 0.0f);
}

TEST_P(Shaking, ASecondShakeReplacesTheFirstWithItsStrengthAndFullDuration) {
    const double first = Engine::Time::Now();
    Cameras().ShakeCamera(0.5f, 0.5f, 0.3f);
    RunScaled(first, 0.1);
    const double second = Engine::Time::Now();
    Cameras().ShakeCamera(2.0f, 3.0f, 0.3f);
    RunScaled(first, 0.32); // the first one's end has passed
    EXPECT_FLOAT_EQ(Amplitude(), 2.0f);
    EXPECT_FLOAT_EQ(Frequency(), 3.0f);
    RunScaled(second, 0.28);
    EXPECT_FLOAT_EQ(Amplitude(), 2.0f);
    RunScaled(second, 0.31);
    EXPECT_FLOAT_EQ(Amplitude(), 0.0f);
}

TEST_P(Shaking, StoppingCutsTheShakeAndTheWaitingRoutineStillResetsLater) {
    const double start = Engine::Time::Now();
    Cameras().ShakeCamera(0.5f, 0.5f, 0.3f);
    RunScaled(start, 0.1);
    Cameras().StopShakeCamera();
    EXPECT_FLOAT_EQ(Amplitude(), 0.0f) << "at once";
    Cameras().StartShakeCamera(1.0f, 2.0f);
    RunScaled(start, 0.28);
    EXPECT_FLOAT_EQ(Amplitude(), 1.0f) << "an open-ended shake until the routine's time is up";
    RunScaled(start, 0.31);
    EXPECT_FLOAT_EQ(Amplitude(), 0.0f);
    EXPECT_FLOAT_EQ(Frequency(), 0.0f);
}

TEST_P(Shaking, AShakeEndsOnTimeAfterItsCameraStopsBeingLive) {
    const double start = Engine::Time::Now();
    Cameras().ShakeCamera(0.5f, 0.5f, 0.3f);
    LevelManager::StopLevel(true);
    Cameras().ShakeCamera(1.0f, 1.0f, 1.0f); // now on the success camera
    RunScaled(start, 0.31);
    EXPECT_FLOAT_EQ(Amplitude(), 0.0f);
    EXPECT_FLOAT_EQ(Noise(Type::Success).amplitudeGain, 1.0f) << "each camera has its own routine";
}

// Switching the rig off ends the shake's routine early; the camera must not shake on once it is back.
TEST_P(Shaking, SwitchingTheRigOffMidShakeStillEndsTheShake) {
    Cameras().ShakeCamera(0.5f, 0.5f, 0.3f);
    scene.Step(0.05f);
    scene.Find("Cameras")->SetActive(false);
    scene.Run(0.5f);
    scene.Find("Cameras")->SetActive(true);
    EXPECT_FLOAT_EQ(Amplitude(), 0.0f);
    EXPECT_FLOAT_EQ(Frequency(), 0.0f);

    Cameras().StartShakeCamera(1.0f, 1.0f); // an open-ended shake is the caller's to stop
    scene.Find("Cameras")->SetActive(false);
    scene.Find("Cameras")->SetActive(true);
    EXPECT_FLOAT_EQ(Amplitude(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, Shaking, ::testing::Values(1.0f, 0.2f));

TEST_F(CameraRig, ShakingBeforeAnyCameraIsLiveDoesNothing) {
    BuildRig();
    Cameras().ShakeCamera(0.5f, 0.5f, 0.3f);
    Cameras().StartShakeCamera(1.0f, 1.0f);
    Cameras().StopShakeCamera();
    scene.Run(0.5f);
    for (Type type : {Type::Game, Type::Success, Type::Failure})
        EXPECT_FLOAT_EQ(Noise(type).amplitudeGain, 0.0f);
    EXPECT_TRUE(scene.LogLines().empty()) << scene.Dump(LogLevel::Error);
}

// A camera without body or noise stage takes the settings it has a stage for and skips the rest.
TEST_F(CameraRig, SettingsWithoutTheirStageAreSkipped) {
    BuildRig();
    Engine::SceneObject& bare = scene.CreateObject("Bare");
    auto& camera = bare.AddComponent<Brackwater::Manager::SuccessCam>();
    EXPECT_EQ(camera.CameraType(), Type::Success);
    camera.SetFollowOffsetX(3.0f);
    camera.Shake(1.0f, 1.0f, 0.1f);
    camera.StopShake();
    scene.Run(0.2f);
    EXPECT_TRUE(scene.LogLines().empty()) << scene.Dump(LogLevel::Error);

    auto& game = *scene.Find("Cameras/GameCam")->GetComponent<Brackwater::Manager::GameCam>();
    game.SetFollowOffsetX(3.0f);
    EXPECT_EQ(Camera(Type::Game).Body()->followOffset, Engine::Vector3(3.0f, 0.0f, -10.0f));
}

// A level file names its camera targets by type and by path inside the level; a rig file carries the
// cameras and the locker's settings.
TEST(CameraContent, ALevelFileConfiguresTheRigOfTheSceneFile) {
    Engine::RegisterEngineTypes();
    Brackwater::RegisterTypes();
    Testing::TempFolder content;
    std::ofstream(content.Path() / "scene.json") << R"({"objects": [{"name": "Cameras", "components": [
        {"type": "Brackwater.Manager.CameraManager"}],
        "children": [
          {"name": "Game", "components": [{"type": "Brackwater.Manager.GameCam"},
            {"type": "Brackwater.Utility.VirtualCameraLocker",
             "fields": {"lockY": true, "y": 10, "lockX": false, "x": 1, "lockZ": false, "z": 2}}]},
          {"name": "Success", "components": [{"type": "Brackwater.Manager.SuccessCam"}]}]}]})";
    std::filesystem::create_directories(content.Path() / "templates");
    std::ofstream(content.Path() / "templates" / "Level.json") << R"({"name": "Level", "components": [
        {"type": "Brackwater.Level", "fields": {"cameraConfigs": [
          {"cameraType": "Game", "follow": "Player", "lookAt": "Player/Head"},
          {"cameraType": "Success", "follow": "Player"}]}}],
        "children": [{"name": "Player", "children": [{"name": "Head"}]}]})";
    Engine::ContentLoader loader(content.Path());
    auto sceneTemplate = loader.LoadScene();
    auto level = loader.LoadTemplate<Level>("Level");
    Testing::TestScene scene;
    scene.Load(*sceneTemplate);
    auto copy = scene.Instantiate(level);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->CameraConfigs().size(), 2u);
    CameraManager::Instance()->Init(copy->CameraConfigs());

    auto locker = scene.FindFirst<Brackwater::Utility::VirtualCameraLocker>();
    ASSERT_TRUE(locker);
    EXPECT_TRUE(locker->lockY);
    EXPECT_FLOAT_EQ(locker->y, 10.0f);
    Engine::VirtualCamera& game = *scene.Find("Cameras/Game")->GetComponent<Engine::VirtualCamera>();
    Engine::VirtualCamera& success = *scene.Find("Cameras/Success")->GetComponent<Engine::VirtualCamera>();
    EXPECT_EQ(game.follow->GetSceneObject().Name(), "Player");
    EXPECT_EQ(game.lookAt->GetSceneObject().Name(), "Head");
    EXPECT_EQ(success.follow->GetSceneObject().Name(), "Player");
    EXPECT_TRUE(game.Enabled());
    EXPECT_FALSE(success.Enabled());
}
