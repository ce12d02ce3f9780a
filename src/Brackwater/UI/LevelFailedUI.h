// The failure screen, up from a failed level stop until its restart button builds the level again.
#pragma once

#include "Brackwater/UI/UI.h"

namespace Engine {
template <class T> class Fields;
}

namespace Brackwater::UI {

class LevelFailedUI : public UI {
public:
    // The restart button's click: behind a fade, the same level is built again while the screen is covered.
    void Restart();

    // Restart is what the screen's button calls.
    static void RegisterFields(Engine::Fields<LevelFailedUI>& fields);
};

} // namespace Brackwater::UI
