// The mode a level opens in: the player walks about and shops before the fight starts.
#pragma once

#include "Brackwater/Manager/GameModeBase.h"

namespace Brackwater::Manager {

class ShopMode : public GameModeBase {
public:
    bool IsDefault() const override { return true; }
};

} // namespace Brackwater::Manager
