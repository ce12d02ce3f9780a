// The completion screen, up from a successful level stop until the next level is loaded.
#pragma once

#include "Brackwater/UI/UI.h"

namespace Brackwater::UI {

class LevelCompletedUI : public UI {};

} // namespace Brackwater::UI
