// The noise stage of a virtual camera: a smooth Perlin-style shake of position and rotation added on top
// of the raw pose. The profile (amplitudes and base frequency) is authored; the two gains scale it at run
// time, and an amplitude gain of 0 keeps the camera perfectly still.
#pragma once

#include <cstdint>

#include "Engine/Cameras/CameraState.h"
#include "Engine/Core/Component.h"

namespace Engine {

template <class T> class Fields;

class CameraNoise : public Component {
public:
    // Authored fields, for the content loader.
    static void RegisterFields(Fields<CameraNoise>& fields);

    float amplitudeGain = 1.0f;
    float frequencyGain = 1.0f;
    // Largest offset along the camera's own right, up and forward axes at gain 1, world units.
    Vector3 positionAmplitude{0.3f, 0.3f, 0.1f};
    // Largest turn about the camera's own X, Y and Z axes at gain 1, degrees.
    Vector3 rotationAmplitude{1.5f, 1.5f, 1.0f};
    // Hertz at frequency gain 1.
    float frequency = 8.0f;
    // Picks another stretch of the noise, so cameras do not shake in step.
    uint32_t seed = 0;

    // Adds this frame's shake to the state's corrections; time advances by deltaTime × frequencyGain.
    void Apply(CameraState& state, float deltaTime);

    // One channel of the noise at `x`, in -1..1, 0 at whole numbers.
    static float Perlin(float x, uint32_t channel);

private:
    float _time = 0.0f;
};

} // namespace Engine
