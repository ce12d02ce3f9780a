// Base of every game button: ties the control to the engine button on its object, so that a press runs the
// most derived OnClick, and gives every press the same selection cue.
#pragma once

#include "Brackwater/UI/ClickableUIElementBase.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/Requires.h"
#include "Engine/UI/Button.h"

namespace Brackwater::UI {

class ButtonBase : public ClickableUIElementBase {
public:
    using Requires = Engine::Requires<Engine::Button>;

    // The engine button's own flag; no copy is kept here. Without a button: false, and writes do nothing.
    bool Interactable() const override;
    void SetInteractable(bool interactable) override;
    // Plays the selection cue. Every concrete button calls this first from its own override.
    void OnClick() override;

protected:
    ButtonBase() = default;

    // Hooks OnClick to the engine button's click.
    void OnCreate() override;

private:
    // Fetched again from the same object when the cached one is missing or was destroyed.
    Engine::Ref<Engine::Button> Button() const;

    mutable Engine::Ref<Engine::Button> _button;
};

} // namespace Brackwater::UI
