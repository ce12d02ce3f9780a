// The base of the four screens laid over the 3D view. A screen is shown or hidden by switching its own
// scene object on or off; the level flow and the game modes decide which are up.
#pragma once

#include "Engine/Core/Component.h"

namespace Brackwater::UI {

class UI : public Engine::Component {
public:
    void Show();
    void Hide();

protected:
    UI() = default;
};

} // namespace Brackwater::UI
