/*
 * Connects the engine button's click to the virtual OnClick and passes the interactable flag
 * through to that button.
 */
#include "Brackwater/UI/ButtonBase.h"

#include "Brackwater/Manager/HapticManager.h"

namespace Brackwater::UI {

bool ButtonBase::Interactable() const {
    Engine::Ref<Engine::Button> button = Button();
    return button && button->Interactable();
}

void ButtonBase::SetInteractable(bool interactable) {
    if (Engine::Ref<Engine::Button> button = Button()) button->SetInteractable(interactable);
}

void ButtonBase::OnClick() {
    Manager::HapticManager::Selection();
}

// Subscribes once, at creation, so the engine button must already be on the object. A derived
// class that overrides this has to call it.
void ButtonBase::OnCreate() {
    // Through the virtual slot: the engine button calls the concrete button's override.
    if (Engine::Ref<Engine::Button> button = Button()) button->OnClick.Subscribe(this, &ButtonBase::OnClick);
}

Engine::Ref<Engine::Button> ButtonBase::Button() const {
    if (!_button) _button = GetComponent<Engine::Button>();
    return _button;
}

} // namespace Brackwater::UI
