// The player's animation driver: finds the character's animator for the other player components and keeps
// the death flag "IsDead" (false from each level load, true from the player's death).
#pragma once

#include "Engine/Animation/Animator.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"

namespace Tarnfield::Player {

class AnimatorController : public Engine::Component {
public:
    // The first animator on the character's object or its active descendants; looked for again while
    // none is cached or the cached one was destroyed. Empty when the character has none.
    Engine::Ref<Engine::Animator> Animator() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLevelLoaded();
    void OnPlayerDied();

    mutable Engine::Ref<Engine::Animator> _animator;
};

} // namespace Tarnfield::Player
