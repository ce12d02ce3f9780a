// Base of the screen elements the player can press; the concrete control decides how a press arrives.
#pragma once

#include "Brackwater/UI/IClickable.h"
#include "Brackwater/UI/UIElementBase.h"

namespace Brackwater::UI {

class ClickableUIElementBase : public UIElementBase, public IClickable {
public:
    bool Interactable() const override = 0;
    void SetInteractable(bool interactable) override = 0;
    void OnClick() override = 0;

protected:
    ClickableUIElementBase() = default;
};

} // namespace Brackwater::UI
