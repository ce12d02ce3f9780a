// What a level root needs from the game's finish area and enemies. The game layer implements these, so the
// framework's Level can collect them without knowing the game's classes.
#pragma once

#include "Brackwater/Utility/IBrackwaterActivate.h"
#include "Engine/Core/Event.h"

namespace Brackwater {

// The area that ends a level once every enemy is dead.
class ILevelFinish : public Utility::IBrackwaterActivate {};

// An enemy whose death the level counts.
class ILevelEnemy {
public:
    virtual ~ILevelEnemy() = default;
    // Raised once when this enemy dies.
    virtual Engine::Event<>& OnDied() = 0;
};

} // namespace Brackwater
