// Base of the game's screen controls: an element is shown and hidden by switching its scene object on and
// off, and remembers which of the two it was last told.
#pragma once

#include "Brackwater/Utility/IBrackwaterActivate.h"
#include "Engine/Core/Component.h"

namespace Brackwater::UI {

class UIElementBase : public Engine::Component, public Utility::IBrackwaterActivate {
public:
    // What the last Activate or Deactivate said, not whether the object is on in the hierarchy: an element
    // under a hidden parent can be active in this sense.
    bool IsActive() const final { return _isActive; }
    void Activate() override;
    void Deactivate() override;

protected:
    UIElementBase() = default;

private:
    bool _isActive = false;
};

} // namespace Brackwater::UI
