// A view into the world: perspective (vertical field of view) or orthographic (half the view height), with
// near and far planes, filling the whole screen. It converts between world, viewport and screen points.
//
// Conventions: screen points are pixels from the bottom-left corner, viewport points run 0..1 from the
// bottom-left to the top-right corner, and the z of either is the distance in front of the camera along
// its forward axis (world units). The camera's scale is ignored.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Math.h"
#include "Engine/Math/Ray.h"

namespace Engine {

template <class T> class Fields;

class Camera : public Component {
public:
    // Authored fields, for the content loader.
    static void RegisterFields(Fields<Camera>& fields);

    // The tag that marks the scene's main camera.
    static constexpr const char* MainCameraTag = "MainCamera";
    // The first active and enabled camera on an object tagged "MainCamera" in the current scene (roots in
    // creation order, each depth first); empty when there is none. Walks the scene, so callers keep it.
    static Ref<Camera> Main();

    bool orthographic = false;
    float fieldOfView = 60.0f;     // vertical, degrees
    float orthographicSize = 5.0f; // half the view height, world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    float depth = 0.0f; // cameras with a higher depth draw later, on top

    // Width over height of the screen.
    float Aspect() const;

    // World to view space (+Z forward, left-handed).
    Matrix4 ViewMatrix() const;
    // View space to OpenGL clip space.
    Matrix4 ProjectionMatrix() const;

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // From the point on the near plane under `screen` (its z is ignored) away from the camera.
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    // Half the view's height and width at `distance` in front of the camera.
    Vector2 HalfExtentAt(float distance) const;
};

} // namespace Engine
