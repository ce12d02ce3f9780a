#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <string>

#include "Brackwater/Utility/AspectRatioFitter.h"
#include "Brackwater/Utility/AspectRatioFitterVirtualCamera.h"
#include "Brackwater/Utility/LookAtMainCamera.h"
#include "Brackwater/Utility/VirtualCameraLocker.h"
#include "Engine/Cameras/CameraMixer.h"
#include "Engine/Cameras/VirtualCamera.h"
#include "Engine/Core/Screen.h"
#include "Harness/TestScene.h"

using Brackwater::Utility::AspectRatioFitter;
using Brackwater::Utility::AspectRatioFitterVirtualCamera;
using Brackwater::Utility::LookAtMainCamera;
using Brackwater::Utility::VirtualCameraLocker;

namespace {

void ExpectNear(const Engine::Vector3& actual, const Engine::Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The screen size is global: each test puts the portrait reference back.
class Fitting : public ::testing::Test {
protected:
    void TearDown() override { Engine::Screen::SetSize(1080, 1920); }
    Testing::TestScene scene;
};

struct Screen {
    int width, height;
    float change;
};
const Screen Screens[] = {
    {1080, 1920, 0.0f}, {1080, 2340, 5.6f}, {1080, 2400, 6.4f}, {1536, 2048, -6.4f},
    {0, 1920, 0.0f},    {1080, 0, 0.0f}, // a minimised window leaves the lens as authored
};

} // namespace

TEST_F(Fitting, TheChangeIsLinearInTheRatioAwayFromSixteenToNine) {
    for (const Screen& s : Screens) {
        EXPECT_NEAR(AspectRatioFitter::FittingAmount(s.width, s.height), s.change, 1e-4f)
            << s.width << "x" << s.height;
        EXPECT_NEAR(AspectRatioFitterVirtualCamera::FittingAmount(s.width, s.height), s.change, 1e-4f)
            << s.width << "x" << s.height;
    }
}

TEST_F(Fitting, TheCameraFitterAdjustsFieldOfViewOrOrthographicSizeOnceOnTheFirstFrame) {
    for (bool orthographic : {false, true}) {
        for (const Screen& s : {Screens[1], Screens[3]}) {
            Engine::Screen::SetSize(s.width, s.height);
            Engine::SceneObject& object = scene.CreateObject("Camera");
            auto& camera = object.AddComponent<Engine::Camera>();
            camera.orthographic = orthographic;
            object.AddComponent<AspectRatioFitter>();
            scene.Step();
            scene.Step();
            EXPECT_NEAR(camera.fieldOfView, orthographic ? 60.0f : 60.0f + s.change, 1e-4f);
            EXPECT_NEAR(camera.orthographicSize, orthographic ? 5.0f + s.change : 5.0f, 1e-4f)
                << "unclamped, even below zero";
        }
    }
}

TEST_F(Fitting, TheCameraFitterWithoutACameraWarnsAndDoesNothingElse) {
    Engine::Screen::SetSize(1080, 2340);
    scene.CreateObject("Empty").AddComponent<AspectRatioFitter>();
    scene.Step();
    EXPECT_TRUE(scene.Logged(Engine::LogLevel::Warning, "has no Camera"))
        << scene.Dump(Engine::LogLevel::Warning);
}

class VirtualFitting : public Fitting {
protected:
    Engine::VirtualCamera& Virtual(const std::string& name, bool active = true) {
        Engine::SceneObject& object = scene.CreateObject(name);
        object.SetActive(active);
        return object.AddComponent<Engine::VirtualCamera>();
    }
    // The main view with a mixer and the fitter, created after the cameras made so far.
    Engine::Camera& MainView(bool orthographic) {
        Engine::SceneObject& main = scene.CreateObject("Main Camera");
        main.SetTag("MainCamera");
        auto& camera = main.AddComponent<Engine::Camera>();
        camera.orthographic = orthographic;
        main.AddComponent<Engine::CameraMixer>().defaultBlend.style = Engine::CameraBlendStyle::Cut;
        main.AddComponent<AspectRatioFitterVirtualCamera>();
        return camera;
    }
};

TEST_F(VirtualFitting, ATallScreenWidensEveryVirtualCameraActiveAtCreationOnce) {
    Engine::Screen::SetSize(1080, 2340);
    Engine::VirtualCamera& a = Virtual("A");
    Engine::VirtualCamera& b = Virtual("B");
    b.lens.fieldOfView = 40.0f;
    b.SetEnabled(false); // a switched-off camera on an active object is fitted too
    Engine::VirtualCamera& dormant = Virtual("Dormant", false);
    Engine::Camera& camera = MainView(false);
    Engine::VirtualCamera& late = Virtual("Late");
    dormant.GetSceneObject().SetActive(true);
    scene.Step();
    scene.Step();
    EXPECT_NEAR(a.lens.fieldOfView, 65.6f, 1e-4f);
    EXPECT_NEAR(b.lens.fieldOfView, 45.6f, 1e-4f);
    EXPECT_FLOAT_EQ(dormant.lens.fieldOfView, 60.0f) << "activated after the fitter's creation";
    EXPECT_FLOAT_EQ(late.lens.fieldOfView, 60.0f) << "created after the fitter";
    EXPECT_NEAR(camera.fieldOfView, late.lens.fieldOfView, 1e-4f)
        << "the mixer shows the camera enabled last, unfitted";
    for (auto* c : {&a, &b})
        EXPECT_FLOAT_EQ(c->lens.orthographicSize, 5.0f);
}

TEST_F(VirtualFitting, TheReferenceScreenLeavesEveryCameraAsAuthored) {
    Engine::VirtualCamera& a = Virtual("A");
    Engine::Camera& camera = MainView(false);
    scene.Step();
    EXPECT_NEAR(a.lens.fieldOfView, 60.0f, 1e-4f);
    EXPECT_NEAR(camera.fieldOfView, 60.0f, 1e-4f);
    EXPECT_NEAR(camera.orthographicSize, 5.0f, 1e-4f);
}

// The mixer writes the live camera's lens into the main camera every frame, so an orthographic fit must
// reach the lenses to be seen at all.
TEST_F(VirtualFitting, AnOrthographicViewShowsTheFittedSizeThroughTheMixer) {
    Engine::Screen::SetSize(1536, 2048);
    Engine::VirtualCamera& a = Virtual("A");
    a.lens.orthographicSize = 10.0f;
    Engine::Camera& camera = MainView(true);
    scene.Step();
    scene.Step();
    EXPECT_NEAR(camera.orthographicSize, 3.6f, 1e-4f);
    EXPECT_NEAR(a.lens.orthographicSize, 3.6f, 1e-4f);
    EXPECT_FLOAT_EQ(a.lens.fieldOfView, 60.0f);
}

// A window resized (or a phone turned) after start-up: each new size replaces the change made for the old
// one, so the lens is always the authored one plus the change for the size now on screen. The plain fitter
// on a perspective and an orthographic camera, the virtual one through a virtual camera's lens.
TEST_F(VirtualFitting, EveryFitterRefitsInTheFirstFrameThatSeesANewScreenSize) {
    auto fittedCamera = [&](const char* name, bool orthographic) -> Engine::Camera& {
        Engine::SceneObject& object = scene.CreateObject(name);
        auto& camera = object.AddComponent<Engine::Camera>();
        camera.orthographic = orthographic;
        object.AddComponent<AspectRatioFitter>();
        return camera;
    };
    Engine::Camera& perspective = fittedCamera("Perspective", false);
    Engine::Camera& orthographic = fittedCamera("Orthographic", true);
    Engine::VirtualCamera& lens = Virtual("Virtual");
    lens.lens.fieldOfView = 55.0f;
    Engine::Camera& view = MainView(false);
    scene.Step();
    struct Size {
        int width, height;
        float change; // against the authored lens
    };
    const Size road[] = {{1080, 2340, 5.6f}, {1536, 2048, -6.4f}, {1080, 2400, 6.4f}, {1080, 1920, 0.0f}};
    for (const Size& size : road) {
        // Set as the window does, between frames; the next frame shows it.
        Engine::Screen::SetSize(size.width, size.height);
        scene.Step();
        const std::string at = fmt::format("at {}x{}", size.width, size.height);
        EXPECT_NEAR(perspective.fieldOfView, 60.0f + size.change, 1e-3f) << at;
        EXPECT_NEAR(orthographic.orthographicSize, 5.0f + size.change, 1e-3f) << at;
        EXPECT_NEAR(lens.lens.fieldOfView, 55.0f + size.change, 1e-3f) << at;
        EXPECT_NEAR(view.fieldOfView, 55.0f + size.change, 1e-3f) << "through the mixer, " << at;
    }
}

// What moved the lens in between (a level's camera settings, a tool) is kept: a refit changes the lens by
// the difference between the old size's change and the new one's only.
TEST_F(Fitting, ARefitKeepsWhatElseChangedTheLens) {
    Engine::SceneObject& object = scene.CreateObject("Camera");
    auto& camera = object.AddComponent<Engine::Camera>();
    object.AddComponent<AspectRatioFitter>();
    Engine::Screen::SetSize(1080, 2340);
    scene.Step();
    EXPECT_NEAR(camera.fieldOfView, 65.6f, 1e-3f);
    camera.fieldOfView = 70.0f;
    scene.Step();
    EXPECT_FLOAT_EQ(camera.fieldOfView, 70.0f) << "the same size: nothing to refit";
    Engine::Screen::SetSize(1080, 1920);
    scene.Step();
    EXPECT_NEAR(camera.fieldOfView, 64.4f, 1e-3f);
}

namespace {

class Locking : public ::testing::Test {
protected:
    void SetUp() override {
        target = &scene.CreateObject("Target").GetTransform();
        Engine::SceneObject& object = scene.CreateObject("Virtual");
        object.GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
        camera = &object.AddComponent<Engine::VirtualCamera>();
        object.AddComponent<Engine::CameraFollow>().followOffset = {0.0f, 5.0f, -10.0f};
        locker = &object.AddComponent<VirtualCameraLocker>();
    }
    Testing::TestScene scene;
    Engine::Transform* target = nullptr;
    Engine::VirtualCamera* camera = nullptr;
    VirtualCameraLocker* locker = nullptr;
};

} // namespace

TEST_F(Locking, ALockedAxisStaysPutWhateverTheTargetDoes) {
    camera->follow = Engine::Ref<Engine::Transform>(target);
    locker->lockY = true;
    locker->y = 10.0f;
    locker->x = 99.0f; // unlocked axes ignore their values
    for (float height : {0.0f, 3.0f, -7.0f, 100.0f}) {
        target->SetPosition({4.0f, height, 6.0f});
        ExpectNear(camera->UpdateState(1.0f / 60.0f).rawPosition, {4.0f, 10.0f, -4.0f});
        ExpectNear(camera->GetTransform().Position(), {4.0f, 10.0f, -4.0f});
    }
    locker->lockX = locker->lockZ = true;
    locker->z = -1.0f;
    ExpectNear(camera->UpdateState(1.0f / 60.0f).rawPosition, {99.0f, 10.0f, -1.0f});
}

TEST_F(Locking, WithoutAFollowTargetTheCameraIsNotPinned) {
    locker->lockX = locker->lockY = locker->lockZ = true;
    ExpectNear(camera->UpdateState(1.0f / 60.0f).rawPosition, {1.0f, 2.0f, 3.0f});
}

// Only the body stage's result is pinned: the shake of the noise stage still moves the picture.
TEST_F(Locking, TheShakeAfterTheBodyStageIsNotPinned) {
    camera->follow = Engine::Ref<Engine::Transform>(target);
    auto& noise = camera->GetSceneObject().AddComponent<Engine::CameraNoise>();
    noise.positionAmplitude = {0.0f, 1.0f, 0.0f};
    locker->lockY = true;
    locker->y = 10.0f;
    float largest = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
        const Engine::CameraState& state = camera->UpdateState(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(state.rawPosition.y, 10.0f);
        largest = std::max(largest, std::fabs(state.FinalPosition().y - 10.0f));
    }
    EXPECT_GT(largest, 0.05f);
}

TEST(LookingAtTheMainCamera, FacesTheWayTheCameraFacesNotTowardIt) {
    Testing::TestScene scene;
    auto addMain = [&scene](const Engine::Vector3& euler) -> Engine::SceneObject& {
        Engine::SceneObject& main = scene.CreateObject("Main Camera");
        main.SetTag("MainCamera");
        main.AddComponent<Engine::Camera>();
        main.GetTransform().SetPosition({0.0f, 10.0f, -10.0f});
        main.GetTransform().SetEulerAngles(euler);
        return main;
    };
    Engine::SceneObject& main = addMain({30.0f, 20.0f, 0.0f});
    Engine::Transform& left = scene.CreateObject("Left").GetTransform();
    Engine::Transform& right = scene.CreateObject("Right").GetTransform();
    left.SetPosition({-5.0f, 0.0f, 0.0f});
    right.SetPosition({5.0f, 0.0f, 8.0f});
    left.GetSceneObject().AddComponent<LookAtMainCamera>();
    right.GetSceneObject().AddComponent<LookAtMainCamera>();
    scene.Step();
    ExpectNear(left.Forward(), main.GetTransform().Forward());
    ExpectNear(right.Forward(), main.GetTransform().Forward()); // parallel, wherever they stand

    main.GetTransform().SetEulerAngles({0.0f, -45.0f, 0.0f});
    scene.Step();
    ExpectNear(left.Forward(), main.GetTransform().Forward());

    // A replaced main camera is found again; with none the objects keep their facing.
    scene.Destroy(main);
    scene.Step();
    const Engine::Vector3 kept = left.Forward();
    scene.Step();
    ExpectNear(left.Forward(), kept);
    Engine::SceneObject& next = addMain({10.0f, 90.0f, 0.0f});
    scene.Step();
    ExpectNear(left.Forward(), next.GetTransform().Forward());
    EXPECT_TRUE(scene.LogLines().empty()) << scene.Dump(Engine::LogLevel::Error);
}
