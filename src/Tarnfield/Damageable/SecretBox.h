// A breakable box hiding a way on: when it dies it removes its obstacle from the level, blows its pieces
// apart (kinematic rigid bodies on the box and its descendants until then) and drops coins.
#pragma once

#include <vector>

#include <cstdint>

#include "Engine/Core/Ref.h"
#include "Tarnfield/Damageable/DamageableBase.h"

namespace Engine {
class Rigidbody;
class SceneObject;
} // namespace Engine

namespace Tarnfield::Damageable {

class SecretBox : public DamageableBase {
public:
    // The push that scatters the pieces: a continuous force, centred on the box.
    static constexpr float PieceForce = 5.0f;
    static constexpr float PieceForceRadius = 0.5f;
    static constexpr float PieceUpwardsModifier = 1.0f;

    // Coins dropped when the box breaks; 0 to 1000 (ObjectPooler::Pool::MaximumSize).
    int32_t coinCount = 3;
    // The blocking object removed when the box breaks.
    Engine::Ref<Engine::SceneObject> obstacle;

    // Breaks once. A later call, on a box already broken, only keeps its collider off: its coins are
    // dropped a single time.
    void Die() override;

    bool IsBroken() const { return _isBroken; }

    static void RegisterFields(Engine::Fields<SecretBox>& fields);

protected:
    void OnCreate() override;

private:
    void Break();

    bool _isBroken = false;
    // The pieces the break scatters; kept, so that finding them at the break allocates nothing.
    std::vector<Engine::Ref<Engine::Rigidbody>> _pieces;
};

} // namespace Tarnfield::Damageable
