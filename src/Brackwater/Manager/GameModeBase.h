// Base of every game mode: a scene object under the level root that is live while its mode is played.
// Every mode switches itself off on creation; the game-mode manager makes one live at a time.
#pragma once

#include "Brackwater/Manager/IGameMode.h"
#include "Engine/Core/Component.h"

namespace Brackwater::Manager {

class GameModeBase : public Engine::Component, public IGameMode {
public:
    bool IsDefault() const override = 0;
    bool IsActive() const override { return _isActive; }
    // Final: the manager's switching relies on a mode being exactly its scene object's activity.
    void Activate() final;
    void Deactivate() final;

protected:
    void OnCreate() override;

private:
    bool _isActive = false;
};

} // namespace Brackwater::Manager
