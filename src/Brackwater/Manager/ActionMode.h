// The mode of play, entered from the shop mode through the action button.
#pragma once

#include "Brackwater/Manager/GameModeBase.h"

namespace Brackwater::Manager {

class ActionMode : public GameModeBase {
public:
    bool IsDefault() const override { return false; }
};

} // namespace Brackwater::Manager
