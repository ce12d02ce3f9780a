/*
 * Each getter hands its own cache member to Cached, so the component search runs on the first call
 * and afterwards only when the cached reference has become empty. Callers have to be ready for an
 * empty result.
 */
#include "Tarnfield/Player/PlayerWrapper.h"

namespace Tarnfield::Player {

Engine::Ref<Tarnfield::Player::PlayerMovement> PlayerWrapper::PlayerMovement() const {
    return Cached(_playerMovement);
}

Engine::Ref<Tarnfield::Player::AnimatorController> PlayerWrapper::AnimatorController() const {
    return Cached(_animatorController);
}

Engine::Ref<Tarnfield::EconomyController> PlayerWrapper::EconomyController() const {
    return Cached(_economyController);
}

Engine::Ref<Tarnfield::Player::PlayerHealthController> PlayerWrapper::PlayerHealthController() const {
    return Cached(_playerHealthController);
}

Engine::Ref<Tarnfield::Player::FireController> PlayerWrapper::FireController() const {
    return Cached(_fireController);
}

} // namespace Tarnfield::Player
