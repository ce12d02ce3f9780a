#include <gtest/gtest.h>

#include <vector>

#include "Engine/Cameras/CameraExtension.h"
#include "Engine/Cameras/CameraMixer.h"
#include "Engine/Cameras/VirtualCamera.h"
#include "Engine/Core/Time.h"
#include "Harness/TestScene.h"

using namespace Engine;

namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class Mixing : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject& main = scene.CreateObject("Main Camera");
        main.SetTag("MainCamera");
        camera = &main.AddComponent<Camera>();
        mixer = &main.AddComponent<CameraMixer>();
        mixer->defaultBlend = {CameraBlendStyle::EaseInOut, 1.0f};
    }

    // A still virtual camera at `position`, looking along +Z.
    VirtualCamera& Still(const std::string& name, const Vector3& position) {
        SceneObject& object = scene.CreateObject(name);
        object.GetTransform().SetPosition(position);
        return object.AddComponent<VirtualCamera>();
    }
    Vector3 Shown() const { return camera->GetTransform().Position(); }

    Testing::TestScene scene;
    Camera* camera = nullptr;
    CameraMixer* mixer = nullptr;
};

TEST_F(Mixing, ShowsTheMostRecentlyEnabledCameraUnlessAnotherHasHigherPriority) {
    VirtualCamera& a = Still("A", {1, 0, 0});
    VirtualCamera& b = Still("B", {2, 0, 0});
    mixer->defaultBlend.style = CameraBlendStyle::Cut;
    scene.Step();
    EXPECT_EQ(mixer->ActiveVirtualCamera().Get(), &b);
    a.SetEnabled(false);
    a.SetEnabled(true);
    scene.Step();
    EXPECT_EQ(mixer->ActiveVirtualCamera().Get(), &a);
    ExpectNear(Shown(), {1, 0, 0});

    b.priority = 11;
    scene.Step();
    EXPECT_EQ(mixer->ActiveVirtualCamera().Get(), &b);
    b.GetSceneObject().SetActive(false);
    scene.Step();
    EXPECT_EQ(mixer->ActiveVirtualCamera().Get(), &a);

    // With none enabled, the main camera stays where it was.
    a.SetEnabled(false);
    scene.Step();
    EXPECT_FALSE(mixer->ActiveVirtualCamera());
    ExpectNear(Shown(), {1, 0, 0});
}

TEST_F(Mixing, BlendsToTheNewCameraOverTheBlendTimeWithEaseInOut) {
    VirtualCamera& a = Still("A", {0, 0, 0});
    a.lens.fieldOfView = 40.0f;
    scene.Step();
    ExpectNear(Shown(), {0, 0, 0});
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40.0f);

    VirtualCamera& b = Still("B", {10, 0, 0});
    b.lens.fieldOfView = 80.0f;
    a.SetEnabled(false); // as the game does: one camera enabled at a time
    scene.Step();
    EXPECT_TRUE(mixer->IsBlending());
    ExpectNear(Shown(), {0, 0, 0}); // the frame that notices the change still shows the old picture

    scene.Run(0.25f);
    EXPECT_GT(Shown().x, 0.5f);
    EXPECT_LT(Shown().x, 2.5f); // eased: slower than linear at the start
    scene.Run(0.25f);
    ExpectNear(Shown(), {5, 0, 0}, 1e-3f); // halfway at half time
    EXPECT_NEAR(camera->fieldOfView, 60.0f, 1e-2f);
    scene.Run(0.5f);
    ExpectNear(Shown(), {10, 0, 0});
    EXPECT_FLOAT_EQ(camera->fieldOfView, 80.0f);
    EXPECT_FALSE(mixer->IsBlending());
    EXPECT_EQ(mixer->ActiveVirtualCamera().Get(), &b);
}

TEST_F(Mixing, BlendTimeIsGameTimeUnlessTheMixerIgnoresTheTimeScale) {
    // Half a second of frames at time scale 0.5: a quarter of the blend in game time, half of it unscaled.
    for (auto [ignore, expected] : {std::pair{false, 10.0f * 0.15625f}, std::pair{true, 5.0f}}) {
        Time::SetTimeScale(1.0f);
        mixer->defaultBlend.style = CameraBlendStyle::Cut;
        VirtualCamera& a = Still("A", {0, 0, 0});
        scene.Step();
        mixer->defaultBlend.style = CameraBlendStyle::EaseInOut;
        mixer->ignoreTimeScale = ignore;
        Time::SetTimeScale(0.5f);
        VirtualCamera& b = Still("B", {10, 0, 0});
        scene.Step();
        scene.Run(0.5f);
        EXPECT_NEAR(Shown().x, expected, 1e-2f) << "ignoreTimeScale " << ignore;
        a.GetSceneObject().Destroy();
        b.GetSceneObject().Destroy();
    }
}

TEST_F(Mixing, CutStyleSwitchesAtOnce) {
    mixer->defaultBlend.style = CameraBlendStyle::Cut;
    Still("A", {0, 0, 0});
    scene.Step();
    Still("B", {10, 0, 0});
    scene.Step();
    ExpectNear(Shown(), {10, 0, 0});
    EXPECT_FALSE(mixer->IsBlending());
}

TEST_F(Mixing, ChangeDuringABlendBlendsOnFromThePictureOfThatMoment) {
    Still("A", {0, 0, 0});
    scene.Step();
    Still("B", {10, 0, 0});
    scene.Step();
    scene.Run(0.5f);
    ExpectNear(Shown(), {5, 0, 0}, 1e-3f);
    Still("C", {5, 10, 0});
    scene.Step();
    ExpectNear(Shown(), {5, 0, 0}, 1e-3f);
    scene.Run(0.5f);
    ExpectNear(Shown(), {5, 5, 0}, 1e-3f);
    scene.Run(0.5f);
    ExpectNear(Shown(), {5, 10, 0});
}

class Rig : public Mixing {
protected:
    void SetUp() override {
        Mixing::SetUp();
        mixer->defaultBlend.style = CameraBlendStyle::Cut;
        target = &scene.CreateObject("Player").GetTransform();
        target->SetPosition({2, 0, 3});
        SceneObject& object = scene.CreateObject("Game Cam");
        vcam = &object.AddComponent<VirtualCamera>();
        body = &object.AddComponent<CameraFollow>();
        body->followOffset = {0, 8, -6};
        vcam->follow = Ref<Transform>(target);
        vcam->lookAt = Ref<Transform>(target);
    }
    Transform* target = nullptr;
    VirtualCamera* vcam = nullptr;
    CameraFollow* body = nullptr;
};

TEST_F(Rig, BodyKeepsTheWorldOffsetAndAimLooksAtTheTarget) {
    vcam->GetSceneObject().AddComponent<CameraAim>();
    scene.Step();
    ExpectNear(Shown(), {2, 8, -3});
    ExpectNear(camera->GetTransform().Forward(), Math::Normalized(Vector3{0, -8, 6}));
    target->SetPosition({-4, 1, 0});
    scene.Step();
    ExpectNear(Shown(), {-4, 9, -6});
    // The virtual camera's own transform carries the pose, so damping continues from there.
    ExpectNear(vcam->GetTransform().Position(), {-4, 9, -6});
}

TEST_F(Rig, DampedBodyReachesTheOffsetOverTheDampingTime) {
    body->damping = {1.0f, 1.0f, 1.0f};
    scene.Step();
    ExpectNear(Shown(), {2, 8, -3}); // first live frame places without damping
    target->SetPosition({12, 0, 3});
    scene.Step();
    EXPECT_LT(Shown().x, 3.0f);
    scene.Run(1.0f);
    EXPECT_NEAR(Shown().x, 12.0f, 0.15f);
    EXPECT_LT(Shown().x, 12.0f);
}

TEST_F(Rig, NoiseWithZeroGainsIsStillAndWithGainsShakes) {
    CameraNoise& noise = vcam->GetSceneObject().AddComponent<CameraNoise>();
    noise.amplitudeGain = 0.0f;
    noise.frequencyGain = 0.0f;
    std::vector<Vector3> positions;
    std::vector<Quaternion> rotations;
    for (int i = 0; i < 20; ++i) {
        scene.Step();
        positions.push_back(Shown());
        rotations.push_back(camera->GetTransform().Rotation());
    }
    for (size_t i = 0; i < positions.size(); ++i) {
        EXPECT_EQ(positions[i], Vector3(2, 8, -3));
        EXPECT_EQ(rotations[i], Quaternion(1, 0, 0, 0));
    }

    noise.amplitudeGain = 0.5f;
    noise.frequencyGain = 0.5f;
    float largest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        scene.Step();
        largest = std::max(largest, Math::Distance(Shown(), {2, 8, -3}));
    }
    EXPECT_GT(largest, 0.01f);
    EXPECT_LT(largest, 0.5f); // bounded by the amplitudes at half gain
    // The shake rides on top: the raw pose the body computes is untouched.
    ExpectNear(vcam->State().rawPosition, {2, 8, -3});

    noise.amplitudeGain = 0.0f;
    noise.frequencyGain = 0.0f;
    scene.Step();
    EXPECT_EQ(Shown(), Vector3(2, 8, -3));
}

// Pins the height after the body stage and notes the stages it saw.
class PinHeight : public CameraExtension {
public:
    float height = 10.0f;
    std::vector<CameraStage> stages;
    void AfterStage(VirtualCamera&, CameraStage stage, CameraState& state, float) override {
        stages.push_back(stage);
        if (stage == CameraStage::Body) state.rawPosition.y = height;
    }
};

TEST_F(Rig, ExtensionChangeAfterBodyIsWhatTheLaterStagesAndTheOutputSee) {
    vcam->GetSceneObject().AddComponent<CameraAim>();
    PinHeight& pin = vcam->GetSceneObject().AddComponent<PinHeight>();
    scene.Step();
    ExpectNear(Shown(), {2, 10, -3});
    // The aim is computed from the pinned position.
    ExpectNear(camera->GetTransform().Forward(), Math::Normalized(Vector3{0, -10, 6}));
    EXPECT_EQ(pin.stages, (std::vector<CameraStage>{CameraStage::Body, CameraStage::Aim, CameraStage::Noise,
                                                    CameraStage::Finalize}));
    target->SetPosition({2, 30, 3});
    scene.Step();
    EXPECT_FLOAT_EQ(Shown().y, 10.0f);
    pin.SetEnabled(false);
    scene.Step();
    EXPECT_FLOAT_EQ(Shown().y, 38.0f);
}

class Faulty : public CameraExtension {
public:
    void AfterStage(VirtualCamera&, CameraStage, CameraState&, float) override {
        throw std::runtime_error("broken");
    }
};

TEST_F(Rig, AFaultyExtensionIsLoggedAndTheCameraStillMoves) {
    vcam->GetSceneObject().AddComponent<Faulty>();
    scene.Step();
    ExpectNear(Shown(), {2, 8, -3});
    EXPECT_TRUE(scene.Logged(LogLevel::Error, "broken")) << scene.Dump(LogLevel::Error);
}

TEST_F(Rig, LensOfTheLiveCameraReachesTheMainCamera) {
    vcam->lens = {72.0f, 9.0f, 0.5f, 300.0f};
    scene.Step();
    EXPECT_FLOAT_EQ(camera->fieldOfView, 72.0f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 9.0f);
    EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.5f);
    EXPECT_FLOAT_EQ(camera->farClipPlane, 300.0f);
}

TEST_F(Rig, CameraWithoutTargetsKeepsItsOwnPose) {
    vcam->follow.Reset();
    vcam->lookAt.Reset();
    vcam->GetTransform().SetPositionAndRotation({1, 2, 3}, Math::Euler(0, 90, 0));
    vcam->GetSceneObject().AddComponent<CameraAim>();
    scene.Step();
    ExpectNear(Shown(), {1, 2, 3});
    ExpectNear(camera->GetTransform().Forward(), Math::Right);
}

} // namespace
