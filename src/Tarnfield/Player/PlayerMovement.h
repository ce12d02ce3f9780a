// Turns the on-screen joystick into the player character's motion: once per physics step it sets the
// rigid body's velocity, turns the character toward its travel and drives the walking parameters of its
// animator, only while a level is played; level loads and the switch to the action mode put the character
// back at the world origin.
#pragma once

#include "Brackwater/Manager/GameModeType.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/Requires.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/UI/Joystick.h"

namespace Engine {
template <class T> class Fields;
}

namespace Tarnfield::Player {

class PlayerWrapper;

class PlayerMovement : public Engine::Component {
public:
    using Requires = Engine::Requires<Engine::Rigidbody, PlayerWrapper>;

    static void RegisterFields(Engine::Fields<PlayerMovement>& fields);

    // World units per second at full joystick deflection.
    float maxSpeed = 3.0f;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;
    void OnPhysicsStep() override;

private:
    void OnLevelLoaded();
    void OnLevelStopped(bool isSuccess);
    void OnGameModeChanged(Brackwater::Manager::GameModeType gameModeType);
    void OnWeaponMenuEnabled() { _canMove = false; }
    void OnWeaponMenuDisabled() { _canMove = true; }

    // Stops every tween on the character and stands it at the origin facing +Z.
    void ResetToOrigin();

    // The collaborators found on creation, looked for again while missing or destroyed: added from code,
    // the wrapper attaches this component (and creates it) before itself, so it is found at first use,
    // as are a replaced model's animator and a joystick handed to the game manager later.
    Engine::Rigidbody* Body();
    Engine::Animator* Animator();
    Engine::Joystick* Joystick();

    Engine::Ref<Engine::Rigidbody> _rigidbody;
    Engine::Ref<Engine::Animator> _animator;
    bool _canMove = true;
    Engine::Ref<PlayerWrapper> _playerWrapper;
    Engine::Ref<Engine::Joystick> _joystick;
};

} // namespace Tarnfield::Player

// The wrapper and the movement require each other; whoever includes one gets both complete, which the
// companion list needs wherever it is built.
#include "Tarnfield/Player/PlayerWrapper.h"
