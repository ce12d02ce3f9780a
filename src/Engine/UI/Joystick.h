// The on-screen joystick. A finger that goes down inside the joystick's own rectangle (its touch area)
// takes it; the knob follows the finger up to the handle range and the direction is the finger's offset
// from the centre in units of that range. A floating joystick shows its background where the finger
// lands, so every touch starts from the centre; a fixed one stays where it was laid out.
//
// Direction: each axis in -1..1, its length at most 1; zero while untouched, after a release, and while
// the offset is shorter than deadZone (a fraction of the range).
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Ref.h"
#include "Engine/UI/PointerHandler.h"
#include "Engine/UI/RaycastTarget.h"

namespace Engine {

template <class T> class Fields;

class RectTransform;

enum class JoystickMode { Floating, Fixed };

class Joystick : public Component, public PointerHandler, public RaycastTarget {
public:
    // Authored fields, for the content loader.
    static void RegisterFields(Fields<Joystick>& fields);

    JoystickMode mode = JoystickMode::Floating;
    // Canvas units from the centre to full deflection; the knob goes no further.
    float handleRange = 100.0f;
    float deadZone = 0.1f;
    // Optional visuals: the background (centred pivot) and the knob, a child of it anchored at its centre.
    Ref<RectTransform> background;
    Ref<RectTransform> handle;

    // A finger went down on the joystick (after the direction of the touch is in place).
    Event<> OnTouchDown;
    // The finger was lifted, or Release() was called.
    Event<> OnRelease;

    Vector2 Direction() const { return _direction; }
    float Horizontal() const { return _direction.x; }
    float Vertical() const { return _direction.y; }
    // A finger holds the joystick.
    bool Touched() const { return _touched; }

    // As if the finger were lifted: direction zero, knob back to the centre, the release notification.
    // The finger, if still down, no longer steers until it is lifted and put down again.
    void Release();

    bool CatchesPointer() const override { return IsActiveAndEnabled(); }

    void OnCreate() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerDrag(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

private:
    void Track(Vector2 screenPoint);
    Vector2 LaidOutCentre();
    float PixelsPerUnit() const;

    Vector2 _centre{0.0f}; // screen pixels
    Vector2 _direction{0.0f};
    bool _touched = false;
};

} // namespace Engine
