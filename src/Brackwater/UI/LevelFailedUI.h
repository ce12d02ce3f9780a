// The failure screen, up from a failed level stop until its restart button builds the level again.
#pragma once

#include "Brackwater/UI/UI.h"

namespace Brackwater::UI {

class LevelFailedUI : public UI {
public:
    // The restart button's click: behind a fade, the same level is built again while the screen is covered.
    void Restart();
};

} // namespace Brackwater::UI
