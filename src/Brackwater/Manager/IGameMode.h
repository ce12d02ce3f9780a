// A game mode seen from outside: something that can be made live and switched off, and that may be the
// mode a level with several modes opens in.
#pragma once

#include "Brackwater/Utility/IBrackwaterActivate.h"

namespace Brackwater::Manager {

class IGameMode : public Utility::IBrackwaterActivate {
public:
    virtual bool IsDefault() const = 0;
};

} // namespace Brackwater::Manager
