// Something that can be switched on and off in its own sense (a game mode, a screen, the finish area).
#pragma once

namespace Brackwater::Utility {

class IBrackwaterActivate {
public:
    virtual ~IBrackwaterActivate() = default;
    virtual bool IsActive() const = 0;
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
};

} // namespace Brackwater::Utility
