#include "Engine/Render/Camera.h"

#include "Engine/Content/Fields.h"

#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "Engine/Core/Scene.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/RenderSystem.h"

namespace Engine {

namespace {
constexpr float Rad = 3.14159265358979323846f / 180.0f;
// Keeps a point in the camera's own plane from dividing by zero; its side is kept.
float NonZero(float z) {
    // Both 0 and -0 become +1e-6, while -1e-9 becomes -1e-6.
    constexpr float Tiny = 1e-6f;
    if (std::fabs(z) >= Tiny) return z;
    return z < 0.0f ? -Tiny : Tiny;
}
} // namespace

Ref<Camera> Camera::Main() {
    Scene* scene = Scene::Current();
    if (!scene) return {};
    Ref<Camera> found;
    for (SceneObject* root : scene->Roots()) {
        root->VisitDepthFirst(false, [&](const SceneObject& o) {
            if (!o.CompareTag(MainCameraTag)) return true;
            for (const auto& c : o.Components())
                if (auto* camera = dynamic_cast<Camera*>(c.get()); camera && camera->IsActiveAndEnabled()) {
                    found = Ref<Camera>(camera);
                    return false;
                }
            // A tagged object without a usable camera does not end the search.
            return true;
        });
        // The visitor's false concerns the walk under one root; without this break a match under a
        // later root would replace the first.
        if (found) break;
    }
    return found;
}

float Camera::Aspect() const {
    // Cast before dividing: 540 by 960 gives 0.5625, where whole-number division would give 0.
    return static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
}

Matrix4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // The right-hand factor applies first: move the camera to the origin, then undo its rotation.
    // WorldToViewportPoint takes the same two steps.
    return glm::mat4_cast(Math::Inverse(t.Rotation())) * glm::translate(Matrix4(1.0f), -t.Position());
}

Matrix4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    if (orthographic) {
        const float h = orthographicSize, w = orthographicSize * aspect;
        // LH_NO means left-handed with depth from -1 to 1, the range OpenGL clips to.
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(fieldOfView * Rad, aspect, nearClipPlane, farClipPlane);
}

Vector2 Camera::HalfExtentAt(float distance) const {
    // At 60 degrees and distance 10 the half height is tan(30°) * 10, about 5.77. An orthographic
    // view ignores the distance.
    const float halfHeight = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * Rad) * distance;
    return {halfHeight * Aspect(), halfHeight};
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform& t = GetTransform();
    const Vector3 local = Math::Inverse(t.Rotation()) * (world - t.Position());
    // Behind the camera a perspective view mirrors the point through the centre, as the projection does.
    const Vector2 half = HalfExtentAt(orthographic ? 1.0f : NonZero(local.z));
    return {0.5f + 0.5f * local.x / half.x, 0.5f + 0.5f * local.y / half.y, local.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const Transform& t = GetTransform();
    // Undoes WorldToViewportPoint. In perspective a z of 0 makes the extent 0, so any x and y give
    // the camera's own position.
    const Vector2 half = HalfExtentAt(viewport.z);
    const Vector3 local{(viewport.x * 2.0f - 1.0f) * half.x, (viewport.y * 2.0f - 1.0f) * half.y, viewport.z};
    return t.Position() + t.Rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    return {screen.x / static_cast<float>(Screen::Width()), screen.y / static_cast<float>(Screen::Height()),
            screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    return {viewport.x * static_cast<float>(Screen::Width()),
            viewport.y * static_cast<float>(Screen::Height()), viewport.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    const Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    // Orthographic rays are parallel; only their origins differ.
    if (orthographic) return Ray(origin, GetTransform().Forward());
    // Through the point at unit distance, which stays well defined for a near plane at 0.
    const Vector2 half = HalfExtentAt(1.0f);
    const Vector3 local{(viewport.x * 2.0f - 1.0f) * half.x, (viewport.y * 2.0f - 1.0f) * half.y, 1.0f};
    return Ray(origin, GetTransform().Rotation() * local);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

void Camera::OnEnable() {
    GetScene().GetSystem<RenderSystem>().Register(*this);
}

void Camera::OnDisable() {
    if (auto* system = GetScene().FindSystem<RenderSystem>()) system->Unregister(*this);
}

void Camera::RegisterFields(Fields<Camera>& fields) {
    fields.Field("orthographic", &Camera::orthographic)
        .Help("draw without perspective, showing orthographicSize");
    fields.Field("fieldOfView", &Camera::fieldOfView).Help("vertical field of view, degrees");
    fields.Field("orthographicSize", &Camera::orthographicSize)
        .Help("half the view height when orthographic, world units");
    fields.Field("nearClipPlane", &Camera::nearClipPlane).Help("nearest distance drawn, world units");
    fields.Field("farClipPlane", &Camera::farClipPlane).Help("farthest distance drawn, world units");
    fields.Field("depth", &Camera::depth).Help("cameras with a higher depth draw later, on top");
}

} // namespace Engine
