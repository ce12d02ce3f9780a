#include "Engine/UI/RectTransform.h"

#include "Engine/Content/Fields.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/UI/Canvas.h"

namespace Engine {

namespace {
Vector2 XY(const Vector3& v) {
    return {v.x, v.y};
}
} // namespace

RectTransform* RectTransform::ParentRectTransform() {
    Transform* parent = GetTransform().Parent();
    if (!parent) return nullptr;
    RectTransform* held = _parentRect.Get();
    if (!held || held->IsDestroying() || &held->GetTransform() != parent) {
        // A rectangle under a plain object is laid out around that object's origin (no parent rectangle).
        _parentRect = parent->GetSceneObject().GetComponent<RectTransform>();
        held = _parentRect.Get();
    }
    return held;
}

const Rect& RectTransform::Settle() {
    if (s_pass != 0 && _settledIn == s_pass) return _rect;
    Transform& t = GetTransform();
    Rect parent;
    if (_driver) {
        _driver->Apply();
        _placedLocal = XY(t.LocalPosition());
        _placed = true;
        if (RectTransform* above = ParentRectTransform()) parent = above->Settle();
    } else {
        if (RectTransform* above = ParentRectTransform()) parent = above->Settle();
        const Vector2 reference = parent.min + parent.size * (anchorMin + (anchorMax - anchorMin) * pivot);
        const Vector3 local = t.LocalPosition();
        if (!_placed && !_explicit && _created && XY(local) == _createdLocal) {
            // The first layout of a rectangle nobody has moved: its authored position is its offset from the
            // anchors, so a rectangle authored without one sits on its anchor point.
            _anchoredPosition = _createdLocal;
        } else if (_placed ? XY(local) != _placedLocal : !_explicit) {
            // Moved by someone else (before the first layout, or since the last): the Transform is the truth.
            _anchoredPosition = XY(local) - reference;
        }
        const Vector2 wanted = reference + _anchoredPosition;
        if (wanted != XY(local)) t.SetLocalPosition({wanted, local.z});
        _placedLocal = wanted;
        _placed = true;
    }
    _rect.size = parent.size * (anchorMax - anchorMin) + sizeDelta;
    _rect.min = -pivot * _rect.size;
    _settledIn = s_pass;
    return _rect;
}

void RectTransform::Sync() {
    Settle();
}

void RectTransform::OnCreate() {
    _createdLocal = XY(GetTransform().LocalPosition());
    _created = true;
}

Vector2 RectTransform::AnchoredPosition() {
    Sync();
    return _anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    // Settle first, so a move made by someone else before this call is not mistaken for this one.
    if (_placed) Sync();
    _anchoredPosition = position;
    _explicit = true;
    Sync();
}

void RectTransform::SetAnchoredPositionX(float x) {
    SetAnchoredPosition({x, AnchoredPosition().y});
}

void RectTransform::SetAnchoredPositionY(float y) {
    SetAnchoredPosition({AnchoredPosition().x, y});
}

Rect RectTransform::LocalRect() {
    return Settle();
}

std::array<Vector3, 4> RectTransform::WorldCorners() {
    const Rect r = LocalRect();
    const Vector2 max = r.Max();
    const Transform& t = GetTransform();
    return {t.TransformPoint({r.min.x, r.min.y, 0}), t.TransformPoint({r.min.x, max.y, 0}),
            t.TransformPoint({max.x, max.y, 0}), t.TransformPoint({max.x, r.min.y, 0})};
}

Vector3 RectTransform::WorldCenter() {
    const Rect r = LocalRect();
    const Vector2 c = r.Center();
    return GetTransform().TransformPoint({c.x, c.y, 0});
}

Vector2 RectTransform::ScreenPointToLocal(Vector2 point) const {
    return XY(GetTransform().InverseTransformPoint({point.x, point.y, 0}));
}

bool RectTransform::ContainsScreenPoint(Vector2 point) {
    const Rect r = LocalRect();
    return r.Contains(ScreenPointToLocal(point));
}

Ref<Canvas> RectTransform::GetCanvas() const {
    return GetSceneObject().GetComponentInParent<Canvas>(true);
}

void RectTransform::RegisterFields(Fields<RectTransform>& fields) {
    fields.Field("anchorMin", &RectTransform::anchorMin)
        .Help("lower-left anchor, a fraction of the parent rectangle");
    fields.Field("anchorMax", &RectTransform::anchorMax)
        .Help("upper-right anchor; equal to anchorMin pins a point, else stretches");
    fields.Field("pivot", &RectTransform::pivot)
        .Help("the point of the rectangle the anchored position places, a fraction of its size");
    fields.Field("sizeDelta", &RectTransform::sizeDelta)
        .Help("size beyond the anchors' box, canvas units (the size when the anchors meet)");
}

} // namespace Engine
