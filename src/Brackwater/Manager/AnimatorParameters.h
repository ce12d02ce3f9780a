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
        static inline const int32_t Walk = Engine::Animator::StringToHash("Walk");
        static inline const int32_t Run = Engine::Animator::StringToHash("Run");
        static inline const int32_t Die = Engine::Animator::StringToHash("Die");
    };
    struct Bools {
        static inline const int32_t IsWalking = Engine::Animator::StringToHash("IsWalking");
        static inline const int32_t IsFiring = Engine::Animator::StringToHash("IsFiring");
        static inline const int32_t IsDead = Engine::Animator::StringToHash("IsDead");
    };
    struct Floats {
        static inline const int32_t WalkingSpeed = Engine::Animator::StringToHash("WalkingSpeed");
    };
};

} // namespace Brackwater::Manager
