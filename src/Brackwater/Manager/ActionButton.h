// The home screen's play button: it takes the home screen down at once and switches the level into its
// action mode behind a short fade.
#pragma once

#include "Brackwater/UI/ButtonBase.h"

namespace Brackwater::Manager {

class ActionButton : public UI::ButtonBase {
public:
    // Seconds of the fade around the switch into play.
    static constexpr float FadeOutDuration = 0.5f;
    static constexpr float FadeInDuration = 0.5f;
    static constexpr float FadeInDelay = 0.1f;

    void OnClick() override;
};

} // namespace Brackwater::Manager
