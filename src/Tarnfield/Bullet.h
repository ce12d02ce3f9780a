// A pooled bullet: flies under the physics engine from one push, hurts the first damageable object it
// touches and goes back to the pool on that hit or after its life of 0.7 s of game time. A hit is heard, and
// so is the first wall it passes through.
#pragma once

#include <cstdint>

#include "Brackwater/PoolObject.h"
#include "Engine/Core/Layers.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/Requires.h"
#include "Engine/Math/Types.h"
#include "Engine/Physics/Rigidbody.h"

namespace Engine {
template <class T> class Fields;
}

namespace Tarnfield {

class Bullet : public Brackwater::PoolObject {
public:
    using Requires = Engine::Requires<Engine::Rigidbody>;

    static constexpr float LaunchForce = 1000.0f;
    static constexpr float LifeSeconds = 0.7f;

    // Dealt on a hit.
    int32_t damage = 1;
    // What the bullet is heard striking as it flies through: the level's walls. Only the sound notices
    // them; the bullet flies on.
    Engine::LayerMask wallLayer;

    // Turns along `direction` (a unit vector; zero keeps the rotation and gives no push), pushes the body
    // once with a force, which adds to any velocity it has, and ends the flight after its life.
    void Fire(const Engine::Vector3& direction);
    // Back to the pool, at rest.
    void Deactivate() override;

    static void RegisterFields(Engine::Fields<Bullet>& fields);

protected:
    void OnCreate() override;
    void OnOverlapBegin(Engine::Collider& other) override;

private:
    bool _wallHeard = false; // this flight has struck a wall already

private:
    Engine::Routine Life();

    Engine::Ref<Engine::Rigidbody> _rigidbody;
};

} // namespace Tarnfield
