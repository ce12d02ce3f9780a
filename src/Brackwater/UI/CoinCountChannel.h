// Where the game's coin wallet announces its count. It lives in the framework so that the framework's priced
// buttons can follow the wallet without knowing the game class that owns the coins.
#pragma once

#include <cstdint>

#include "Engine/Core/ClassWide.h"
#include "Engine/Core/Event.h"

namespace Brackwater::UI {

class CoinCountChannel {
public:
    // Raised with the new count after every assignment of the wallet's count.
    static inline Engine::ClassWide<Engine::Event<int32_t>> OnCoinCountChanged;
    // Raised with the number of coins the player has just earned; paying raises nothing here.
    static inline Engine::ClassWide<Engine::Event<int32_t>> OnCoinsEarned;
};

} // namespace Brackwater::UI
