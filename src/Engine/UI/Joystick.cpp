#include "Engine/UI/Joystick.h"

#include "Engine/Content/Fields.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/UI/RectTransform.h"

namespace Engine {

void Joystick::OnCreate() {
    if (mode == JoystickMode::Floating && background) background->GetSceneObject().SetActive(false);
}

void Joystick::OnDisable() {
    // A joystick switched off while held still reports OnRelease, so listeners are not left
    // steering.
    if (_touched) Release();
}

float Joystick::PixelsPerUnit() const {
    float scale = std::abs(GetTransform().LossyScale().x);
    // Track divides by this, so a scale collapsed to zero falls back to 1.
    return scale > 1e-6f ? scale : 1.0f;
}

Vector2 Joystick::LaidOutCentre() {
    Ref<RectTransform> area = background ? background : GetComponent<RectTransform>();
    if (!area) {
        Vector3 p = GetTransform().Position();
        return {p.x, p.y};
    }
    Vector3 c = area->WorldCenter();
    return {c.x, c.y};
}

void Joystick::OnPointerDown(const PointerEventData& data) {
    _touched = true;
    if (mode == JoystickMode::Floating) {
        // The centre is the touch point itself, so the first reading is zero.
        _centre = data.position;
        if (background) {
            background->Sync(); // so the point is placed against the current screen layout
            Transform& t = background->GetTransform();
            t.SetPosition({data.position, t.Position().z});
            background->GetSceneObject().SetActive(true);
        }
    } else {
        _centre = LaidOutCentre();
    }
    // Runs before the event so that listeners already read this touch's direction.
    Track(data.position);
    OnTouchDown.Raise();
}

void Joystick::OnPointerDrag(const PointerEventData& data) {
    if (_touched) Track(data.position);
}

void Joystick::OnPointerUp(const PointerEventData&) {
    if (_touched) Release();
}

void Joystick::Track(Vector2 screenPoint) {
    // The floor keeps a zero handleRange from dividing by zero.
    const float range = std::max(handleRange, 1e-4f);
    // At 2 pixels per unit and range 100, a finger 100 pixels right reads 0.5 and puts the knob at
    // 50 units; at 300 pixels it reads 1.5, cut to 1.
    Vector2 input = (screenPoint - _centre) / (PixelsPerUnit() * range);
    const float length = glm::length(input);
    if (length > 1.0f) input /= length;
    _direction = length < deadZone ? Vector2(0.0f) : input;
    // The knob follows the finger inside the dead zone too; only the reading is cut.
    if (handle) handle->SetAnchoredPosition(input * range);
}

void Joystick::Release() {
    _touched = false;
    _direction = Vector2(0.0f);
    if (handle) handle->SetAnchoredPosition(Vector2(0.0f));
    if (mode == JoystickMode::Floating && background) background->GetSceneObject().SetActive(false);
    OnRelease.Raise();
}

void Joystick::RegisterFields(Fields<Joystick>& fields) {
    fields.Field("handleRange", &Joystick::handleRange)
        .Help("canvas units from the centre to full deflection; the knob goes no further");
    fields.Field("deadZone", &Joystick::deadZone)
        .Help("offsets shorter than this share of the range give no direction");
    fields.Field("background", &Joystick::background).Help("the optional background, with a centred pivot");
    fields.Field("handle", &Joystick::handle)
        .Help("the optional knob, a child of the background anchored at its centre");
}

} // namespace Engine
