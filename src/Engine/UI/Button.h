// A pressable control: a click (pointer down and up on the same button) runs the calls authored in onClick,
// then raises OnClick, while the button is interactable. It tints its target graphic to show its state:
// normal, pressed, or the disabled style. A non-interactable button still catches the pointer, so a press on
// it does not fall through.
#pragma once

#include "Engine/Content/CallList.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Ref.h"
#include "Engine/UI/PointerHandler.h"

namespace Engine {

template <class T> class Fields;

class Graphic;

class Button : public Component, public PointerHandler {
public:
    // Authored fields, for the content loader.
    static void RegisterFields(Fields<Button>& fields);

    Event<> OnClick;
    // A click while the button is not interactable: the press is caught and refused (a price the wallet
    // does not cover), so the game can say so.
    Event<> OnRefused;
    // What content asks a click to do: operations of components in the scene, in order.
    CallList onClick;

    // The graphic tinted by the state; the Graphic on the same object when left empty.
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // Held down on the button right now (and interactable).
    bool Pressed() const { return _pressed && _inside && _interactable; }

    void OnCreate() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
    void OnPointerEnter(const PointerEventData&) override;
    void OnPointerExit(const PointerEventData&) override;
    void OnPointerClick(const PointerEventData&) override;

private:
    void ApplyTint();

    bool _interactable = true;
    bool _pressed = false;
    bool _inside = false;
};

} // namespace Engine
