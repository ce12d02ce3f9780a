// A particle effect: emits particles at a rate and in bursts over a cycle of `duration` seconds, moves them
// under an optional pull of gravity and lets them die after their lifetime. A non-looping system stops
// emitting at the end of its cycle; once it has stopped and its last particle is gone, it runs its stop
// action (nothing, switch its object off, or destroy its object), as effect copies clean themselves up.
//
// The particle storage is reserved for `maxParticles` on creation, so playing allocates nothing. Each
// system draws from its own random stream, so effects never disturb the game's random sequence.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Math/Math.h"
#include "Engine/Render/Material.h"

namespace Engine {

template <class T> class Fields;

enum class ParticleStopAction { None, Disable, Destroy };

struct ParticleBurst {
    static void RegisterFields(Fields<ParticleBurst>& fields);

    float time = 0.0f; // seconds into the cycle
    int count = 10;
};

class ParticleSystem : public Component {
public:
    // Authored fields, for the content loader.
    static void RegisterFields(Fields<ParticleSystem>& fields);

    struct Particle {
        Vector3 position{0.0f}; // local to the object, or world when simulateInWorldSpace
        Vector3 velocity{0.0f};
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 1.0f;
        Color color;
    };

    // Downward pull applied with gravityModifier 1, in world units per second squared.
    static constexpr float Gravity = 9.81f;

    float duration = 5.0f; // seconds of one emission cycle
    bool loop = true;
    // Plays whenever the component becomes active and enabled (a pooled effect replays on each use).
    bool playOnAwake = true;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor = Color::White();
    float gravityModifier = 0.0f;
    float rateOverTime = 10.0f; // particles per second
    std::vector<ParticleBurst> bursts;
    int maxParticles = 1000;
    // Half-angle in degrees of the cone around the local +Z axis in which particles start (0 a straight
    // jet, 90 a hemisphere, 180 every direction).
    float shapeAngle = 25.0f;
    // Particles stay where they were emitted instead of moving with the object.
    bool simulateInWorldSpace = false;
    ParticleStopAction stopAction = ParticleStopAction::None;
    std::shared_ptr<const Material> material;
    // 0 picks a seed from the order in which systems were made.
    uint32_t randomSeed = 0;

    // Starts a new emission cycle; live particles stay. Does nothing while emitting.
    void Play();
    // Stops emitting; the particles live out their lifetime unless `clear`.
    void Stop(bool clear = false);
    void Clear() { _particles.clear(); }

    // From Play until it has stopped emitting and its last particle died.
    bool IsPlaying() const { return _playing; }
    bool IsEmitting() const { return _emitting; }
    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    std::span<const Particle> Particles() const { return _particles; }
    // Seconds into the current cycle.
    float PlaybackTime() const { return _time; }

    // Advances the particles by `deltaTime` seconds; the frame step calls it with the scaled delta.
    void Simulate(float deltaTime);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    void EmitOver(float from, float to, bool includeEnd);
    void Emit(int count);
    float NextRandom(); // uniform in [0, 1)
    void Finish();

    std::vector<Particle> _particles;
    float _time = 0.0f;
    float _emitCarry = 0.0f; // fraction of a particle owed by the rate
    bool _playing = false;
    bool _emitting = false;
    uint32_t _random = 1;
};

} // namespace Engine
