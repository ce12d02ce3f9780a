// The engine's seedable random source. One stream for the whole program; the test harness seeds it.
#pragma once

#include <cstdint>

#include "Engine/Math/Types.h"

namespace Engine {

class Random {
public:
    static void Seed(uint32_t seed);
    // The seed the stream started from (a random one until Seed is called): for a side stream that must
    // follow the run's seed without drawing from this one, such as the sound's pitch spread, whose plays
    // would otherwise change what the game draws after them.
    static uint32_t StartingSeed();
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
