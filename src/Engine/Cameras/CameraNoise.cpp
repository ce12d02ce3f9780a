#include "Engine/Cameras/CameraNoise.h"

#include "Engine/Content/Fields.h"

#include <cmath>

namespace Engine {

namespace {
// A well-mixed 32-bit hash of a lattice point and a channel.
uint32_t Hash(int32_t i, uint32_t channel) {
    uint32_t h = static_cast<uint32_t>(i) * 0x9E3779B1u ^ channel * 0x85EBCA77u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}
// The gradient at a lattice point, in -1..1.
float Gradient(int32_t i, uint32_t channel) {
    // The top 24 bits fit a float exactly: 0 maps to -1 and the largest value to just under 1.
    return static_cast<float>(Hash(i, channel) >> 8) / 8388608.0f - 1.0f;
}
} // namespace

float CameraNoise::Perlin(float x, uint32_t channel) {
    // Floor keeps the fraction in range below zero too: -0.25 gives cell -1 and fraction 0.75.
    const float cell = std::floor(x);
    const int32_t i = static_cast<int32_t>(cell);
    const float f = x - cell;
    const float a = Gradient(i, channel) * f;
    const float b = Gradient(i + 1, channel) * (f - 1.0f);
    // This curve is flat at both ends, so neighbouring cells join smoothly.
    const float fade = f * f * f * (f * (f * 6.0f - 15.0f) + 10.0f);
    // Gradient noise in 1D peaks at half a unit; doubling brings it to about -1..1.
    return 2.0f * (a + (b - a) * fade);
}

void CameraNoise::Apply(CameraState& state, float deltaTime) {
    // The clock runs even at zero amplitude, and a negative delta never rewinds it.
    if (deltaTime > 0.0f) _time += deltaTime * frequencyGain;
    if (amplitudeGain == 0.0f) return;
    const float x = _time * frequency;
    // Six channels per seed: seed 0 uses 0 to 5, seed 1 uses 6 to 11.
    const uint32_t base = seed * 6u;
    const Vector3 offset{Perlin(x, base + 0) * positionAmplitude.x, Perlin(x, base + 1) * positionAmplitude.y,
                         Perlin(x, base + 2) * positionAmplitude.z};
    const Vector3 turn{Perlin(x, base + 3) * rotationAmplitude.x, Perlin(x, base + 4) * rotationAmplitude.y,
                       Perlin(x, base + 5) * rotationAmplitude.z};
    state.positionCorrection += state.rawOrientation * (offset * amplitudeGain);
    state.orientationCorrection = state.orientationCorrection * Math::Euler(turn * amplitudeGain);
}

void CameraNoise::RegisterFields(Fields<CameraNoise>& fields) {
    fields.Field("amplitudeGain", &CameraNoise::amplitudeGain)
        .Help("scales the shake's size; 0 keeps the camera still");
    fields.Field("frequencyGain", &CameraNoise::frequencyGain).Help("scales the shake's speed");
    fields.Field("frequency", &CameraNoise::frequency).Help("shakes a second at frequency gain 1, in Hz");
}

} // namespace Engine
