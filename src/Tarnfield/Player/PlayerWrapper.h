// The player character's root: it brings the character's components onto its object and hands them out,
// caching each and looking again when the cached one was destroyed.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/Requires.h"
#include "Tarnfield/EconomyController.h"
#include "Tarnfield/Player/AnimatorController.h"
#include "Tarnfield/Player/FireController.h"
#include "Tarnfield/Player/PlayerHealthController.h"
#include "Tarnfield/Player/PlayerMovement.h"

namespace Tarnfield::Player {

// The getters bear the names of the types they return, so inside this class a bare PlayerMovement
// means the method. That is why the component types are written with their namespace throughout.
class PlayerWrapper : public Engine::Component {
public:
    using Requires =
        Engine::Requires<Tarnfield::EconomyController, Tarnfield::Player::PlayerHealthController,
                         Tarnfield::Player::FireController, Tarnfield::Player::AnimatorController,
                         Tarnfield::Player::PlayerMovement>;

    Engine::Ref<Tarnfield::Player::PlayerMovement> PlayerMovement() const;
    Engine::Ref<Tarnfield::Player::AnimatorController> AnimatorController() const;
    Engine::Ref<Tarnfield::EconomyController> EconomyController() const;
    Engine::Ref<Tarnfield::Player::PlayerHealthController> PlayerHealthController() const;
    Engine::Ref<Tarnfield::Player::FireController> FireController() const;

private:
    // Takes the component type from the cache passed in, so a getter's search always matches its
    // field. A failed search is not remembered: the next call looks again, which finds components
    // added later.
    template <class T> Engine::Ref<T> Cached(Engine::Ref<T>& cache) const {
        if (!cache) cache = GetComponent<T>();
        return cache;
    }

    // These are mutable because the const getters fill them. They stay empty until the first call,
    // so read them through the getters, not directly.
    mutable Engine::Ref<Tarnfield::Player::PlayerMovement> _playerMovement;
    mutable Engine::Ref<Tarnfield::Player::AnimatorController> _animatorController;
    mutable Engine::Ref<Tarnfield::EconomyController> _economyController;
    mutable Engine::Ref<Tarnfield::Player::PlayerHealthController> _playerHealthController;
    mutable Engine::Ref<Tarnfield::Player::FireController> _fireController;
};

} // namespace Tarnfield::Player
