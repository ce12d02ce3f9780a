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

} // namespace Tarnfield::Player
