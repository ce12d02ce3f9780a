/*
 * Checks how a camera converts between world, viewport and screen coordinates, that its matrices
 * and rays agree with those conversions, and which camera counts as the main one. The
 * CameraConversions tests run once in perspective and once in orthographic projection with the
 * same tilted camera. They build world points from the transform's own axes, so the expected
 * values don't come from the conversions under test. The screen size is shared state that outlasts
 * a test, so tests that change it put 1080 by 1920 back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Core/Screen.h"
#include "Engine/Render/Camera.h"
#include "Harness/TestScene.h"

using namespace Engine;

namespace {

// The tolerance is absolute and applies to each component, so a failure names the axis that is
// off.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The parameter is the value given to the camera's orthographic flag.
class CameraConversions : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        Screen::SetSize(1080, 1920);
        SceneObject& object = scene.CreateObject("Camera");
        camera = &object.AddComponent<Camera>();
        camera->orthographic = GetParam();
        // Both sizes are set whatever the mode; the projection in use decides which one matters.
        camera->fieldOfView = 50.0f;
        camera->orthographicSize = 7.0f;
        // An arbitrary pose, so a mix-up of axes or of the rotation's direction shows.
        object.GetTransform().SetPositionAndRotation({3.0f, 4.0f, -12.0f}, Math::Euler(25.0f, -40.0f, 10.0f));
    }
    void TearDown() override { Screen::SetSize(1080, 1920); }

    Testing::TestScene scene;
    Camera* camera = nullptr;
};

TEST_P(CameraConversions, WorldToScreenAndBackIsTheSamePoint) {
    const Transform& t = camera->GetTransform();
    // Three points are built from the camera's axes, off centre and at different depths; the last
    // is a fixed world point that does not depend on the pose.
    const Vector3 points[] = {t.Position() + t.Forward() * 10.0f,
                              t.Position() + t.Forward() * 3.0f + t.Right() * 2.0f,
                              t.Position() + t.Forward() * 40.0f - t.Up() * 9.0f,
                              {0.0f, 0.0f, 0.0f}};
    for (const Vector3& world : points) {
        const Vector3 screen = camera->WorldToScreenPoint(world);
        ExpectNear(camera->ScreenToWorldPoint(screen), world);
        // z is the distance along the camera's forward axis.
        EXPECT_NEAR(screen.z, Math::Dot(world - t.Position(), t.Forward()), 1e-3f);
    }
}

TEST_P(CameraConversions, ViewportCornersSpanTheViewAtTheirDistance) {
    const float distance = 10.0f;
    const float aspect = 1080.0f / 1920.0f;
    // fieldOfView is the full vertical angle, so half of 50 degrees goes into the tangent: 10 *
    // tan(25°) is about 4.66 high and 2.62 wide. orthographicSize is already a half height: 7 high
    // and 3.94 wide at whatever distance.
    const float halfHeight = camera->orthographic ? 7.0f : distance * std::tan(25.0f * 3.14159265f / 180.0f);
    const float halfWidth = halfHeight * aspect;
    const Transform& t = camera->GetTransform();
    struct Corner {
        Vector3 viewport;
        // Multiples of the half width and half height: viewport (0, 0) is the lower left corner,
        // so both are -1 there, and the centre has 0 for both.
        float right, up;
    } corners[] = {{{0, 0, distance}, -1, -1},
                   {{1, 0, distance}, 1, -1},
                   {{0, 1, distance}, -1, 1},
                   {{1, 1, distance}, 1, 1},
                   {{0.5f, 0.5f, distance}, 0, 0}};
    for (const Corner& c : corners) {
        const Vector3 expected = t.Position() + t.Forward() * distance + t.Right() * (c.right * halfWidth) +
                                 t.Up() * (c.up * halfHeight);
        ExpectNear(camera->ViewportToWorldPoint(c.viewport), expected);
        ExpectNear(camera->WorldToViewportPoint(expected), c.viewport);
    }
}

TEST_P(CameraConversions, ProjectionMatrixAgreesWithTheViewportMapping) {
    const Transform& t = camera->GetTransform();
    // Reads right to left: the view matrix takes the world point into camera space, then the
    // projection takes it to clip space.
    const Matrix4 clipFromWorld = camera->ProjectionMatrix() * camera->ViewMatrix();
    const Vector3 world = t.Position() + t.Forward() * 20.0f + t.Right() * 3.0f + t.Up() * 1.5f;
    const Vector4 clip = clipFromWorld * Vector4(world, 1.0f);
    // The division by w makes things shrink with distance in perspective. The result runs from -1
    // to 1, and (ndc + 1) * 0.5 turns it into the viewport's 0 to 1, with 0 landing on 0.5.
    const Vector3 ndc = Vector3(clip) / clip.w;
    const Vector3 viewport = camera->WorldToViewportPoint(world);
    EXPECT_NEAR((ndc.x + 1.0f) * 0.5f, viewport.x, 1e-4f);
    EXPECT_NEAR((ndc.y + 1.0f) * 0.5f, viewport.y, 1e-4f);
    // The near plane maps to depth -1 and the far plane to +1.
    for (auto [distance, depth] :
         {std::pair{camera->nearClipPlane, -1.0f}, std::pair{camera->farClipPlane, 1.0f}}) {
        const Vector4 c = clipFromWorld * Vector4(t.Position() + t.Forward() * distance, 1.0f);
        EXPECT_NEAR(c.z / c.w, depth, 1e-3f);
    }
}

TEST_P(CameraConversions, ScreenPointRayPassesThroughTheWorldPointUnderIt) {
    const Transform& t = camera->GetTransform();
    const Vector3 world = t.Position() + t.Forward() * 15.0f + t.Right() * 2.0f - t.Up() * 1.0f;
    const Ray ray = camera->ScreenPointToRay(camera->WorldToScreenPoint(world));
    EXPECT_NEAR(Math::Length(ray.direction), 1.0f, 1e-5f);
    // The ray starts on the near plane, so what equals nearClipPlane is the origin's distance
    // along the forward axis, not its straight distance from the camera.
    EXPECT_NEAR(Math::Dot(ray.origin - t.Position(), t.Forward()), camera->nearClipPlane, 1e-3f);
    // With a unit direction this is the distance along the ray to the spot nearest the point. That
    // spot equals the point just when the ray passes through it.
    const float along = Math::Dot(world - ray.origin, ray.direction);
    ExpectNear(ray.GetPoint(along), world);
}

INSTANTIATE_TEST_SUITE_P(Projection, CameraConversions, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Orthographic" : "Perspective"; });

TEST(CameraScreen, ScreenAndViewportScaleByTheScreenSize) {
    Testing::TestScene scene;
    Screen::SetSize(540, 960);
    Camera& camera = scene.CreateObject("Camera").AddComponent<Camera>();
    // The full size of 540 by 960 maps to (1, 1), while z, being a distance, passes through
    // unscaled.
    ExpectNear(camera.ScreenToViewportPoint({540.0f, 960.0f, 2.0f}), {1.0f, 1.0f, 2.0f});
    ExpectNear(camera.ViewportToScreenPoint({0.5f, 0.25f, 0.0f}), {270.0f, 240.0f, 0.0f});
    EXPECT_FLOAT_EQ(camera.Aspect(), 0.5625f);
    // There is no fixture to reset the size here, so the test does it itself. The checks above are
    // EXPECTs, which let the body run on to this line after a failure.
    Screen::SetSize(1080, 1920);
}

TEST(CameraMain, IsTheFirstActiveEnabledCameraTaggedMainCamera) {
    Testing::TestScene scene;
    EXPECT_FALSE(Camera::Main());
    scene.CreateObject("Untagged").AddComponent<Camera>();
    SceneObject& disabled = scene.CreateObject("Disabled");
    disabled.SetTag("MainCamera");
    disabled.AddComponent<Camera>().SetEnabled(false);
    SceneObject& inactive = scene.CreateObject("Inactive");
    inactive.SetTag("MainCamera");
    inactive.AddComponent<Camera>();
    inactive.SetActive(false);
    // Three candidates, each failing one condition: no tag, component disabled, object inactive.
    EXPECT_FALSE(Camera::Main());

    SceneObject& parent = scene.CreateObject("Rig");
    // The camera sits on a child, so the search has to reach below the root objects.
    SceneObject& main = scene.CreateObject("Main", &parent.GetTransform());
    main.SetTag("MainCamera");
    Camera& mainCamera = main.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main().Get(), &mainCamera);

    // An earlier object that becomes eligible comes first.
    disabled.GetComponent<Camera>()->SetEnabled(true);
    EXPECT_EQ(Camera::Main().Get(), disabled.GetComponent<Camera>().Get());
    disabled.Destroy();
    // The query comes after a step, which gives the destruction time to take effect.
    scene.Step();
    EXPECT_EQ(Camera::Main().Get(), &mainCamera);
}

} // namespace
