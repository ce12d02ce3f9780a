// Where content plays the game settings' confetti: an authored call to PlayConfetti (a listener's response
// to a completed level) bursts it at the followed object, or at this object when none is set.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"

namespace Engine {
class Transform;
template <class T> class Fields;
} // namespace Engine

namespace Brackwater::Utility {

class ConfettiSpot : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> target;

    // Plays at the spot's position with the effect's own rotation: confetti bursts upward whichever way
    // the followed character faces.
    void PlayConfetti();

    static void RegisterFields(Engine::Fields<ConfettiSpot>& fields);
};

} // namespace Brackwater::Utility
