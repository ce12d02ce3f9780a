// The engine's seedable random source. One stream for the whole program; the test harness seeds it.
#pragma once

#include <cstdint>

#include "Engine/Math/Types.h"

namespace Engine {

class Random {
public:
    static void Seed(uint32_t seed);
    // Uniform in [0, 1].
    static float Value();
    // Uniform in [min, max].
    static float Range(float min, float max);
    // Uniform integer in [min, max) (max exclusive); min when max <= min.
    static int Range(int min, int max);
    static Vector3 InsideUnitSphere();
    static Vector2 InsideUnitCircle();
    static Vector3 OnUnitSphere();
};

} // namespace Engine
