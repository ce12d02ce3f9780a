// The animator parameter names the player character and the enemies share, as the numeric ids the
// animator addresses them by, so every setter skips hashing the name and both sides use the same numbers.
#pragma once

#include <cstdint>

#include "Engine/Animation/Animator.h"

namespace Brackwater::Manager {

struct AnimatorParameters {
    // Hashed once, at program start-up; careful reading them from another file's static initialisers,
    // whose order against these is not fixed.
    struct Triggers {
        static inline const int32_t Walk = Engine::Animator::ParameterId("Walk");
        static inline const int32_t Run = Engine::Animator::ParameterId("Run");
        static inline const int32_t Die = Engine::Animator::ParameterId("Die");
    };
    struct Bools {
        static inline const int32_t IsWalking = Engine::Animator::ParameterId("IsWalking");
        static inline const int32_t IsFiring = Engine::Animator::ParameterId("IsFiring");
        static inline const int32_t IsDead = Engine::Animator::ParameterId("IsDead");
    };
    struct Floats {
        static inline const int32_t WalkingSpeed = Engine::Animator::ParameterId("WalkingSpeed");
    };
};

} // namespace Brackwater::Manager
