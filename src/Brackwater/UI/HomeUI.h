// The home screen, up while a loaded level waits for the action button.
#pragma once

#include "Brackwater/UI/UI.h"

namespace Brackwater::UI {

class HomeUI : public UI {};

} // namespace Brackwater::UI
