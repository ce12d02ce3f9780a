// The player's finish run-out: walking into the opened finish area closes it, lets the character run to the
// finish point on its own, reports the level as won and fades to the next level.
#pragma once

#include "Engine/Core/Component.h"

namespace Engine {
class Collider;
} // namespace Engine

namespace Tarnfield::Player {

class FinishController : public Engine::Component {
public:
    // Seconds of the run to the finish point, of the turn toward it, and of the fade to the next level.
    static constexpr float RunDuration = 3.0f;
    static constexpr float TurnDuration = 0.2f;
    static constexpr float FadeOutDuration = 2.0f;
    static constexpr float FadeInDuration = 0.5f;
    static constexpr float FadeInDelay = 0.1f;

protected:
    void OnOverlapBegin(Engine::Collider& other) override;
};

} // namespace Tarnfield::Player
