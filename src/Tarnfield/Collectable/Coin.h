// A coin from the "coin" pool: dropped by dead enemies and broken boxes, it jumps to a spot nearby, spins
// there until the coin wallet touches it, then flies to the wallet and returns itself to the pool.
#pragma once

#include <cstdint>
#include <string>

#include "Brackwater/PoolObject.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/Routine.h"
#include "Engine/Math/Types.h"
#include "Engine/Tween/Tween.h"

namespace Engine {
class Collider;
class Transform;
template <class T> class Fields;
} // namespace Engine

namespace Tarnfield::Collectable {

class Coin : public Brackwater::PoolObject {
public:
    // The drop: a single hop to a random spot within this distance on the ground plane.
    static constexpr float DropRadius = 3.0f;
    static constexpr float DropJumpPower = 2.0f;
    static constexpr int DropJumps = 1;
    static constexpr float DropDuration = 0.7f;
    // One full turn about the vertical axis per this many seconds, endlessly, once it has landed.
    static constexpr float SpinDuration = 1.0f;
    // The flight home, in world units per second of scaled time.
    static constexpr float FlySpeed = 20.0f;
    // Squared distance to the target below which the coin has arrived.
    static constexpr float ArrivalSqrDistance = 0.1f;

    // The pick-up collider on the coin's own object, looked up again whenever the one held is gone.
    Engine::Ref<Engine::Collider> Collider();

    // Spawned by the pool: switched on, and the drop starts. A copy that the pool takes again while it is
    // still dropping or flying starts over from where it is placed.
    void Activate() override;
    // Back into the pool: its drop, spin and flight stop where they are.
    void Deactivate() override;

    // Stops it being collectable at once and sends it flying to `target`. True when this call picked the
    // coin up; false, changing nothing, for a coin already on its way or in the pool, so that a wallet
    // touching it twice counts it once.
    bool Collect(Engine::Transform& target);
    bool IsCollected() const { return _isCollected; }

    // The gain label floated where the coin was picked up: "+1" from this pool (none when empty).
    std::string gainText;
    Engine::Color gainTextColor{1.0f, 0.82f, 0.25f, 1.0f};
    float gainTextHeight = 1.2f;
    // Coin icons that fly from the pick-up into the coin counter of the screen (none at 0).
    int32_t flyIcons = 0;

    static void RegisterFields(Engine::Fields<Coin>& fields);

private:
    void Landed();
    // Takes the target by handle: a target destroyed during the flight sends the coin back to the pool.
    Engine::Routine GoToTarget(Engine::Ref<Engine::Transform> target);

    Engine::Ref<Engine::Collider> _collider;
    Engine::Tween _drop;
    bool _isCollected = false;
};

} // namespace Tarnfield::Collectable
