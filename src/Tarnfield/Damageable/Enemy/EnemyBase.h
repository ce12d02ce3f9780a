// All enemy behaviour: an enemy patrols around where it started, runs after the player its detector reports,
// wanders off when the player dies, and hurts the player only by touching it (the player's health
// controller reads DamageAmount). Dying stops it, fades it to its dead colour, drops coins and tells the
// level, once.
#pragma once

#include <cstdint>
#include <vector>

#include "Brackwater/ILevelParts.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/Routine.h"
#include "Engine/Math/Types.h"
#include "Engine/Navigation/NavAgent.h"
#include "Tarnfield/Damageable/DamageableBase.h"

namespace Engine {
class Animator;
class Renderer;
class Transform;
template <class T> class Fields;
} // namespace Engine

namespace Brackwater::Utility {
class HealthBar;
}

namespace Tarnfield::Damageable::Enemy {

class PlayerDetector;

class EnemyBase : public DamageableBase, public Brackwater::ILevelEnemy {
public:
    // The agent moves the enemy's own object.
    using Requires = Engine::Requires<Engine::NavAgent>;

    // Targets are the horizontal part of a point in a ball of this radius, around the start point (patrol)
    // or the current position (wander): a disc, denser toward its centre.
    static constexpr float PatrolRadius = 4.0f;
    static constexpr float WanderRadius = 10.0f;
    // Arrived once the remaining distance is below the agent's stopping distance plus this.
    static constexpr float ArrivalMargin = 0.1f;
    static constexpr float DeathFadeDuration = 0.5f;
    // How far inside its stopping distance a chased player may come before the enemy steps back.
    static constexpr float ClearanceSlack = 0.05f;

    // Coins dropped on death.
    int32_t coinCount = 5;
    // Agent speed while patrolling or wandering (units per second).
    float walkSpeed = 1.0f;
    // Agent speed while chasing.
    float runSpeed = 5.5f;
    // The body's own material fades to this on death.
    Engine::Color deadColor{0.25f, 0.25f, 0.25f, 1.0f};

    // Taken from the player's health when this enemy's collider touches it, at most once a second.
    int32_t DamageAmount() const { return damageAmount; }

    int32_t Health() const override { return _health; }
    // Stops on the spot, fades, drops its coins and raises OnDied. Dead is final: a later call only keeps
    // the collider off, so the level counts each enemy once.
    void Die() override;

    Engine::Event<>& OnDied() override { return _onDied; }

    // Handler of the detector's OnPlayerDetected: starts the chase, unless the enemy is dead.
    void OnPlayerDetected(Engine::Transform& player);
    // Handler of the player's death: a chasing enemy forgets the player and wanders off.
    void OnPlayerDied();

    bool IsDead() const { return _isDead; }
    bool IsChasing() const { return _catchPlayerRoutine.Running(); }
    bool IsPatrolling() const { return _patrolRoutine.Running(); }
    bool IsWandering() const { return _randomWalkRoutine.Running(); }
    const Engine::Vector3& InitPosition() const { return _initPosition; }

    static void RegisterFields(Engine::Fields<EnemyBase>& fields);

protected:
    // Only derived classes are placed in a level.
    EnemyBase() = default;

    void SetHealth(int32_t health) override;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;

    // Contact damage, read through DamageAmount.
    int32_t damageAmount = 10;

private:
    Engine::Routine Patrol();
    Engine::Routine CatchPlayer();
    Engine::Routine RandomWalk();
    // Sends the agent to `point` and waits for it to arrive. At least one frame passes, so a target the
    // agent already stands at (a tiny patch of mesh) cannot spin the loop within one frame, and a refused
    // destination (the agent off the mesh) is tried again with a new point in the next frame instead of
    // waiting for an arrival that never comes.
    Engine::WaitUntil GoTo(const Engine::Vector3& point);
    bool HasArrived() const;
    // Steps back out to the stopping distance when the chased player has come nearer (walked into the
    // enemy at rest): the two bodies stay apart while the contact goes on.
    void KeepClearOf(const Engine::Vector3& player);
    bool AgentEnabled() const { return _navMeshAgent && _navMeshAgent->Enabled(); }
    void SetTrigger(int id);

    Engine::Event<> _onDied;
    Engine::Ref<Engine::Transform> _detectedPlayer;
    Engine::Ref<Engine::NavAgent> _navMeshAgent;
    Engine::Ref<Brackwater::Utility::HealthBar> _healthBar;
    int32_t _health = 0;
    Engine::Ref<PlayerDetector> _playerDetector;
    Engine::Ref<Engine::Animator> _animator;
    Engine::Ref<Engine::Renderer> _renderer;
    // Every renderer of the enemy drawn with _renderer's material, switched off or not, found on creation:
    // the whole body the death fade darkens, the ragdoll that death may swap in for it included.
    std::vector<Engine::Ref<Engine::Renderer>> _bodyRenderers;
    Engine::Vector3 _initPosition{0.0f};
    Engine::RoutineHandle _patrolRoutine;
    Engine::RoutineHandle _catchPlayerRoutine;
    Engine::RoutineHandle _randomWalkRoutine;
    bool _isDead = false;
};

} // namespace Tarnfield::Damageable::Enemy
