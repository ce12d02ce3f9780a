#include "Engine/Render/ParticleSystem.h"

#include "Engine/Content/Fields.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/ClassWide.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/RenderSystem.h"

namespace Engine {

namespace {
constexpr float Rad = 3.14159265358979323846f / 180.0f;
constexpr float MinimumDuration = 0.001f;
// A frame longer than this many cycles skips the surplus cycles instead of emitting them one by one.
constexpr int MaximumCyclesPerStep = 16;
ClassWide<uint32_t> g_systemsMade;
} // namespace

void ParticleSystem::OnCreate() {
    _particles.reserve(static_cast<size_t>(std::max(maxParticles, 0)));
    // With no authored seed, a running count gives each system its own sequence. The state must
    // not be 0, because xorshift would then return 0 forever, so a zero result becomes 1.
    uint32_t seed = randomSeed != 0 ? randomSeed : 0x9E3779B9u ^ (++*g_systemsMade * 2654435761u);
    _random = seed != 0 ? seed : 1;
}

void ParticleSystem::OnEnable() {
    GetScene().GetSystem<RenderSystem>().Register(*this);
    if (playOnAwake) {
        Clear();
        // Play returns at once while emitting, so the flag is dropped first to force a restart
        // from time 0.
        _emitting = false;
        Play();
    }
}

void ParticleSystem::OnDisable() {
    if (auto* system = GetScene().FindSystem<RenderSystem>()) system->Unregister(*this);
    // Switching off ends the effect without its stop action; the object is already going away or off.
    _particles.clear();
    _playing = _emitting = false;
}

void ParticleSystem::OnFrame() {
    Simulate(Time::DeltaTime());
}

void ParticleSystem::Play() {
    if (_emitting) return;
    _playing = _emitting = true;
    _time = 0.0f;
    _emitCarry = 0.0f;
}

void ParticleSystem::Stop(bool clear) {
    _emitting = false;
    if (clear) _particles.clear();
    // If particles are still alive, Finish is left to Simulate, which calls it when the last one
    // dies.
    if (_playing && _particles.empty()) Finish();
}

void ParticleSystem::Simulate(float deltaTime) {
    const float dt = std::max(deltaTime, 0.0f);
    const Vector3 worldPull = Vector3(0.0f, -Gravity * gravityModifier, 0.0f);
    // Velocities are kept in the particles' own space, so for a local simulation the downward pull
    // is turned into the object's space.
    const Vector3 pull =
        simulateInWorldSpace ? worldPull : GetTransform().InverseTransformDirection(worldPull);
    // After a removal `i` stays put, because that slot now holds the former last particle, which
    // has not been aged yet.
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = _particles.back(); // order does not matter to drawing; swap-remove keeps this O(1)
            _particles.pop_back();
            continue;
        }
        p.velocity += pull * dt;
        p.position += p.velocity * dt;
        ++i;
    }

    if (_emitting) {
        const float cycle = std::max(duration, MinimumDuration);
        float from = _time;
        float to = _time + dt;
        // A step across the end is split there: duration 1, time 0.9 and a step of 0.25 emit over
        // 0.9 to 1, then 0 to 0.15, so bursts early in the next cycle are not missed.
        if (loop) {
            int cycles = 0;
            while (to >= cycle && cycles < MaximumCyclesPerStep) {
                EmitOver(from, cycle, false);
                from = 0.0f;
                to -= cycle;
                ++cycles;
            }
            // Drops whole cycles left after the cap but keeps the phase: with duration 0.5 and
            // `to` at 10.2, 16 cycles leave 2.2, which becomes 0.2.
            if (to >= cycle) to = std::fmod(to, cycle);
            EmitOver(from, to, false);
            _time = to;
        } else if (to >= cycle) {
            EmitOver(from, cycle, true);
            _time = cycle;
            _emitting = false;
        } else {
            EmitOver(from, to, false);
            _time = to;
        }
    }

    // Comes last because the stop action may disable or destroy the object.
    if (_playing && !_emitting && _particles.empty()) Finish();
}

void ParticleSystem::EmitOver(float from, float to, bool includeEnd) {
    if (to < from) return;
    // The fraction of a particle is carried over so low rates still emit: 10 per second at 0.016 s
    // adds 0.16 a frame, reaching 1.12 on the seventh, which emits one and keeps 0.12.
    _emitCarry += std::max(rateOverTime, 0.0f) * (to - from);
    const int fromRate = static_cast<int>(_emitCarry);
    _emitCarry -= static_cast<float>(fromRate);
    Emit(fromRate);
    // The start is included and the end is not, so a burst on the boundary between two steps fires
    // once, in the later one. The last step of a one-shot has no successor, so `includeEnd` takes
    // in its end.
    for (const ParticleBurst& burst : bursts)
        if (burst.time >= from && (burst.time < to || (includeEnd && burst.time <= to))) Emit(burst.count);
}

float ParticleSystem::NextRandom() {
    // xorshift32: small, fast and the same on every platform.
    _random ^= _random << 13;
    _random ^= _random >> 17;
    _random ^= _random << 5;
    // The top 24 bits fit a float exactly, and dividing by 2^24 keeps the result at 0 or above and
    // below 1.
    return static_cast<float>(_random >> 8) / 16777216.0f;
}

void ParticleSystem::Emit(int count) {
    // What does not fit is discarded, not postponed: with a maximum of 100 and 95 alive, a request
    // for 20 emits 5.
    const int room = std::max(maxParticles, 0) - ParticleCount();
    count = std::min(count, room);
    if (count <= 0) return;
    const Transform& t = GetTransform();
    // An angle of 0 gives a cosine of 1, so every direction is straight along +Z; 180 gives -1 and
    // covers the whole sphere.
    const float cosMax = std::cos(Math::Clamp(shapeAngle, 0.0f, 180.0f) * Rad);
    for (int i = 0; i < count; ++i) {
        // Directions uniform over the cone's cap.
        const float cosTheta = 1.0f - NextRandom() * (1.0f - cosMax);
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        const float phi = NextRandom() * 2.0f * 3.14159265358979323846f;
        Vector3 direction{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
        Particle p;
        p.lifetime = startLifetime;
        p.size = startSize;
        p.color = startColor;
        if (simulateInWorldSpace) {
            p.position = t.Position();
            p.velocity = t.Rotation() * direction * startSpeed;
        } else {
            p.velocity = direction * startSpeed;
        }
        _particles.push_back(p);
    }
}

void ParticleSystem::Finish() {
    // Cleared before the stop action, so the effect already counts as ended if that action leads
    // back into this component.
    _playing = false;
    switch (stopAction) {
    case ParticleStopAction::None:
        break;
    case ParticleStopAction::Disable:
        GetSceneObject().SetActive(false);
        break;
    case ParticleStopAction::Destroy:
        GetScene().Destroy(GetSceneObject());
        break;
    }
}

void ParticleBurst::RegisterFields(Fields<ParticleBurst>& fields) {
    fields.Field("time", &ParticleBurst::time).Range(0, 3600).Help("seconds into the cycle the burst fires");
    fields.Field("count", &ParticleBurst::count).Range(0, 10000).Help("particles the burst emits");
}

void ParticleSystem::RegisterFields(Fields<ParticleSystem>& fields) {
    fields.Field("duration", &ParticleSystem::duration)
        .Range(MinimumDuration, 3600)
        .Help("seconds of one emission cycle");
    fields.Field("loop", &ParticleSystem::loop).Help("start the cycle over at its end");
    fields.Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Help("play whenever the component becomes active and enabled");
    fields.Field("startLifetime", &ParticleSystem::startLifetime).Help("seconds each particle lives");
    fields.Field("startSpeed", &ParticleSystem::startSpeed)
        .Help("speed each particle starts with, units a second");
    fields.Field("startSize", &ParticleSystem::startSize).Help("each particle's size, world units");
    fields.Field("startColor", &ParticleSystem::startColor).Help("each particle's colour at birth");
    fields.Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Help("share of the world's gravity that pulls the particles");
    fields.Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Range(0, 10000)
        .Help("particles emitted a second");
    // The storage for all of them is reserved on creation.
    fields.Field("maxParticles", &ParticleSystem::maxParticles)
        .Range(0, 10000)
        .Help("the most particles alive at once");
    fields.Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Help("half-angle in degrees of the emission cone around local +Z (0 jet, 180 all ways)");
    fields.Field("simulateInWorldSpace", &ParticleSystem::simulateInWorldSpace)
        .Help("particles stay where emitted instead of moving with the object");
    fields.Field("bursts", &ParticleSystem::bursts).Help("extra particles emitted at set times of the cycle");
    fields
        .Enum("stopAction", &ParticleSystem::stopAction,
              {{"None", ParticleStopAction::None},
               {"Disable", ParticleStopAction::Disable},
               {"Destroy", ParticleStopAction::Destroy}})
        .Help("what is done to the object once the effect has finished: nothing, switch off, destroy");
    fields.Field("material", &ParticleSystem::material).Help("the material the particles are drawn with");
    fields.Field("randomSeed", &ParticleSystem::randomSeed)
        .Help("the seed of the particles' randomness; 0 picks one by creation order");
}

} // namespace Engine
