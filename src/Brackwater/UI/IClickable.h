// A control the player can press, and whether it can be pressed right now.
#pragma once

namespace Brackwater::UI {

class IClickable {
public:
    virtual ~IClickable() = default;
    virtual bool Interactable() const = 0;
    virtual void SetInteractable(bool interactable) = 0;
    virtual void OnClick() = 0;
};

} // namespace Brackwater::UI
