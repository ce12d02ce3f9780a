#include "Engine/UI/Canvas.h"

#include "Engine/Content/Fields.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Scene.h"
#include "Engine/Core/Screen.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/UISystem.h"

namespace Engine {

float Canvas::ScaleFactor() const {
    if (mode != CanvasMode::Screen) return 1.0f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    const ScreenArea area = Screen::SafeArea();
    float logWidth = std::log2(static_cast<float>(std::max(area.width, 1)) / referenceResolution.x);
    float logHeight = std::log2(static_cast<float>(std::max(area.height, 1)) / referenceResolution.y);
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

bool Canvas::IsRoot() const {
    SceneObject* parent = GetSceneObject().ParentObject();
    return !parent || !parent->GetComponentInParent<Canvas>(true);
}

RectTransform& Canvas::Rect() const {
    if (_rect) return *_rect;
    return *GetComponent<RectTransform>();
}

void Canvas::Apply() {
    if (!IsRootScreenCanvas()) return;
    RectTransform& rect = Rect();
    Transform& t = GetTransform();
    const float scale = ScaleFactor();
    const ScreenArea area = Screen::SafeArea();
    const Vector2 screen(static_cast<float>(std::max(area.width, 1)),
                         static_cast<float>(std::max(area.height, 1)));
    const Vector3 centre(Vector2(static_cast<float>(area.x), static_cast<float>(area.y)) + screen * 0.5f,
                         0.0f);
    const Vector3 localScale(scale);
    // Write only what changed: each write bumps the Transform's version, which others watch.
    if (t.LocalScale() != localScale) t.SetLocalScale(localScale);
    if (t.Rotation() != QuaternionIdentity) t.SetRotation(QuaternionIdentity);
    if (t.Position() != centre) t.SetPosition(centre);
    rect.anchorMin = rect.anchorMax = Vector2(0.5f);
    rect.pivot = Vector2(0.5f);
    rect.sizeDelta = screen / scale;
}

void Canvas::OnCreate() {
    _rect = GetComponent<RectTransform>();
    if (!_rect) _rect = GetSceneObject().AddComponent<RectTransform>();
    _rect->_driver = this;
    GetScene().GetSystem<UISystem>();
    Apply();
}

void Canvas::OnEnable() {
    GetScene().GetSystem<UISystem>().AddCanvas(*this);
}

void Canvas::OnDisable() {
    // The system may be absent here, and then there is no list to leave.
    if (auto* system = GetScene().FindSystem<UISystem>()) system->RemoveCanvas(*this);
}

void Canvas::RegisterFields(Fields<Canvas>& fields) {
    // A bar above a character is a world canvas; authored as a screen one it would cover the screen.
    fields.Enum("mode", &Canvas::mode, {{"Screen", CanvasMode::Screen}, {"World", CanvasMode::World}})
        .Help("Screen lays the canvas over the screen's safe area; World places it in the 3D scene");
    fields.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Help("0 keeps the reference width on screen, 1 the height, between blends");
    fields.Field("sortingOrder", &Canvas::sortingOrder)
        .Help("canvases with a higher order are drawn later and hit first");
}

} // namespace Engine
