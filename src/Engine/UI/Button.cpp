#include "Engine/UI/Button.h"

#include "Engine/Content/Fields.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Graphic.h"

namespace Engine {

void Button::SetInteractable(bool interactable) {
    _interactable = interactable;
    ApplyTint();
}

void Button::OnCreate() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    ApplyTint();
}

void Button::OnDisable() {
    _pressed = false;
    _inside = false;
    ApplyTint();
}

void Button::OnPointerDown(const PointerEventData&) {
    _pressed = true;
    _inside = true;
    ApplyTint();
}

void Button::OnPointerUp(const PointerEventData&) {
    _pressed = false;
    ApplyTint();
}

void Button::OnPointerEnter(const PointerEventData&) {
    _inside = true;
    ApplyTint();
}

void Button::OnPointerExit(const PointerEventData&) {
    _inside = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEventData&) {
    if (!IsActiveAndEnabled()) return;
    if (!_interactable) {
        OnRefused.Raise();
        return;
    }
    onClick.Invoke();
    OnClick.Raise();
}

void Button::ApplyTint() {
    if (!targetGraphic) return;
    // The disabled colour wins over the rest; sliding off a held button shows normalColor, sliding
    // back pressedColor.
    targetGraphic->SetTint(!_interactable ? disabledColor : Pressed() ? pressedColor : normalColor);
}

void Button::RegisterFields(Fields<Button>& fields) {
    fields.Field("targetGraphic", &Button::targetGraphic)
        .Help("the graphic tinted by the button's state; the one on this object when empty");
    fields.Field("normalColor", &Button::normalColor).Help("the tint while neither pressed nor disabled");
    fields.Field("onClick", &Button::onClick).Help("the calls a click runs, in order");
}

} // namespace Engine
