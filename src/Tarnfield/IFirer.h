// A firearm's firing strategy: a plain object the weapon owns, which launches the bullets of one shot.
#pragma once

#include "Engine/Math/Types.h"

namespace Tarnfield {

class IFirer {
public:
    virtual ~IFirer() = default;

    // Launches the shot towards `targetPos` (at the muzzle's height). False when no bullet could be had:
    // then nothing was launched or shown, and the weapon does not count the shot.
    virtual bool Fire(const Engine::Vector3& targetPos) = 0;
};

} // namespace Tarnfield
