// An explosive barrel: when it dies it hurts every damageable object within its blast radius, so barrels in
// range of each other go off one after another, depth first, and it shakes the camera and the phone.
#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Core/Layers.h"
#include "Engine/Core/Ref.h"
#include "Tarnfield/Damageable/DamageableBase.h"

namespace Engine {
class Collider;
class ParticleSystem;
class SceneObject;
} // namespace Engine

namespace Tarnfield::Damageable {

class Explosive : public DamageableBase {
public:
    // Dealt to each damageable object in range.
    int32_t damage = 1;
    // World units.
    float explosionRadius = 1.0f;
    // Layers the blast searches; meant to hold damageable objects only.
    Engine::LayerMask targetLayer;
    Engine::Ref<Engine::ParticleSystem> explosionFx;
    // Burns until the explosion.
    Engine::Ref<Engine::ParticleSystem> burnFx;
    // The visible barrel, switched off by the explosion.
    Engine::Ref<Engine::SceneObject> barrel;

    // Explodes once. A later call, on a barrel already gone, only keeps its collider off.
    void Die() override;

    bool HasExploded() const { return _hasExploded; }

    static void RegisterFields(Engine::Fields<Explosive>& fields);

protected:
    void OnCreate() override;

private:
    void Explode();

    bool _hasExploded = false;
    // The blast's finds, kept so that the blast in the middle of play allocates nothing.
    std::vector<Engine::Collider*> _found;
    std::vector<Engine::Ref<Engine::Collider>> _inRange;
};

} // namespace Tarnfield::Damageable
