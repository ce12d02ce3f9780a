#include "Tarnfield/Damageable/Enemy/EnemyBase.h"

#include <utility>

#include "Brackwater/Manager/AnimatorParameters.h"
#include "Brackwater/Manager/ObjectPooler.h"
#include "Brackwater/Manager/SoundManager.h"
#include "Brackwater/Utility/HealthBar.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Math.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Tween/Tweens.h"
#include "Tarnfield/Damageable/Enemy/PlayerDetector.h"
#include "Tarnfield/Player/PlayerHealthController.h"

namespace Tarnfield::Damageable::Enemy {

namespace {

// The horizontal part of a point uniform in the ball of `radius` around `centre`.
Engine::Vector3 RandomPointAround(const Engine::Vector3& centre, float radius) {
    const Engine::Vector3 r = Engine::Random::InsideUnitSphere();
    return centre + Engine::Vector3(radius * r.x, 0.0f, radius * r.z);
}

} // namespace

void EnemyBase::RegisterFields(Engine::Fields<EnemyBase>& fields) {
    fields.Base<DamageableBase>();
    fields.Field("damageAmount", &EnemyBase::damageAmount).Help("health taken from the player at each hit");
    fields.Field("coinCount", &EnemyBase::coinCount)
        .Range(0, 1000)
        .Help("coins dropped on death, from the \"coin\" pool");
    // The agent's own limits.
    fields.Field("walkSpeed", &EnemyBase::walkSpeed).Range(0, 100).Help("metres a second while patrolling");
    fields.Field("runSpeed", &EnemyBase::runSpeed)
        .Range(0, 100)
        .Help("metres a second while chasing the player");
    fields.Field("deadColor", &EnemyBase::deadColor).Help("the body's colour once dead");
}

void EnemyBase::SetHealth(int32_t health) {
    _health = health;
    if (_healthBar) _healthBar->Set(Health(), initialHealth);
}

void EnemyBase::OnCreate() {
    DamageableBase::OnCreate();
    _navMeshAgent = GetComponent<Engine::NavAgent>();
    _healthBar = GetComponentInChildren<Brackwater::Utility::HealthBar>();
    _playerDetector = GetComponentInParent<PlayerDetector>();
    _animator = GetComponentInChildren<Engine::Animator>();
    _renderer = GetComponentInChildren<Engine::Renderer>();
    _bodyRenderers.clear();
    if (_renderer)
        for (const Engine::Ref<Engine::Renderer>& renderer : GetComponentsInChildren<Engine::Renderer>(true))
            if (renderer == _renderer || renderer->SharedMaterial() == _renderer->SharedMaterial())
                _bodyRenderers.push_back(renderer);
}

void EnemyBase::OnEnable() {
    Player::PlayerHealthController::OnPlayerDied->Subscribe(this, &EnemyBase::OnPlayerDied);
    if (_playerDetector) _playerDetector->OnPlayerDetected.Subscribe(this, &EnemyBase::OnPlayerDetected);
}

void EnemyBase::OnDisable() {
    Player::PlayerHealthController::OnPlayerDied->Unsubscribe(this, &EnemyBase::OnPlayerDied);
    if (_playerDetector) _playerDetector->OnPlayerDetected.Unsubscribe(this, &EnemyBase::OnPlayerDetected);
}

void EnemyBase::OnFirstFrame() {
    DamageableBase::OnFirstFrame();
    _initPosition = GetTransform().Position();
    // The detector may fire in the physics steps of this frame, before this step: a player standing in it
    // when the level is built. The chase already running is kept then, at its running speed.
    if (_isDead || _detectedPlayer) return;
    _patrolRoutine = StartRoutine(Patrol());
}

Engine::Routine EnemyBase::Patrol() {
    if (!_navMeshAgent) co_return;
    _navMeshAgent->speed = walkSpeed;
    SetTrigger(Brackwater::Manager::AnimatorParameters::Triggers::Walk);
    while (!_detectedPlayer)
        co_await GoTo(RandomPointAround(_initPosition, PatrolRadius));
}

Engine::Routine EnemyBase::CatchPlayer() {
    if (!_navMeshAgent) co_return;
    _navMeshAgent->speed = runSpeed;
    SetTrigger(Brackwater::Manager::AnimatorParameters::Triggers::Run);
    // A destroyed player ends the chase; the agent finishes its last path.
    while (_detectedPlayer) {
        KeepClearOf(_detectedPlayer->Position());
        _navMeshAgent->SetDestination(_detectedPlayer->Position());
        co_await Engine::WaitFrame{};
    }
}

void EnemyBase::KeepClearOf(const Engine::Vector3& player) {
    const Engine::Vector3 position = GetTransform().Position();
    Engine::Vector3 away(position.x - player.x, 0.0f, position.z - player.z);
    const float distance = Engine::Math::Length(away);
    const float edge = _navMeshAgent->stoppingDistance;
    // Coming to rest, the agent stops a little inside its stopping distance; only a player nearer than
    // that has walked into the enemy.
    if (distance >= edge - ClearanceSlack) return;
    // Standing right on the player gives no direction: back off the way the enemy faces from.
    away = distance > 1e-4f ? away / distance : -GetTransform().Forward();
    away.y = 0.0f;
    // Onto the mesh nearest that point: against a wall it gets as far out as the mesh lets it.
    _navMeshAgent->Warp(position + Engine::Math::Normalized(away) * (edge - distance));
}

Engine::Routine EnemyBase::RandomWalk() {
    if (!_navMeshAgent) co_return;
    _navMeshAgent->speed = walkSpeed;
    SetTrigger(Brackwater::Manager::AnimatorParameters::Triggers::Walk);
    while (true)
        co_await GoTo(RandomPointAround(GetTransform().Position(), WanderRadius));
}

Engine::WaitUntil EnemyBase::GoTo(const Engine::Vector3& point) {
    const bool planned = _navMeshAgent->SetDestination(point);
    // The test made before suspending always fails; the scheduler tests from the next frame on.
    return Engine::WaitUntil{[this, planned, first = true]() mutable {
        if (std::exchange(first, false)) return false;
        return !planned || HasArrived();
    }};
}

bool EnemyBase::HasArrived() const {
    return !_navMeshAgent ||
           _navMeshAgent->RemainingDistance() < _navMeshAgent->stoppingDistance + ArrivalMargin;
}

void EnemyBase::SetTrigger(int id) {
    if (_animator) _animator->SetTrigger(id);
}

void EnemyBase::OnPlayerDetected(Engine::Transform& player) {
    if (!AgentEnabled()) return;
    _detectedPlayer = Engine::Ref<Engine::Transform>(player);
    if (_patrolRoutine) StopRoutine(_patrolRoutine);
    _catchPlayerRoutine = StartRoutine(CatchPlayer());
}

void EnemyBase::OnPlayerDied() {
    if (!AgentEnabled()) return;
    // Set once a chase was started, even when it has ended since (the player's transform went away).
    if (_catchPlayerRoutine != Engine::RoutineHandle{}) {
        StopRoutine(_catchPlayerRoutine);
        // A second death notice must not leave two wander routines running.
        StopRoutine(_randomWalkRoutine);
        _randomWalkRoutine = StartRoutine(RandomWalk());
    }
    _detectedPlayer = nullptr;
}

void EnemyBase::Die() {
    DamageableBase::Die();
    if (_isDead) return;
    _isDead = true;

    if (_healthBar) _healthBar->Deactivate();
    if (_navMeshAgent) _navMeshAgent->SetEnabled(false);
    SetTrigger(Brackwater::Manager::AnimatorParameters::Triggers::Die);
    Brackwater::Manager::SoundManager::Play(Brackwater::Settings::SoundCue::EnemyDeath,
                                            GetTransform().Position());
    // Each part through its own copy of the material, so other enemies drawn with the shared one keep their
    // colour. The ragdoll's parts fade beside the animated ones: the death relay may hide the animated body
    // at once, which stops the fades on it, and the ragdoll shown instead carries the fade on.
    for (const Engine::Ref<Engine::Renderer>& renderer : _bodyRenderers)
        if (renderer) Engine::Tweens::MaterialColor(renderer->OwnMaterial(), deadColor, DeathFadeDuration);

    if (coinCount > 0) {
        // The pooler logs its own absence; the enemy still dies without it.
        Engine::Ref<Brackwater::Manager::ObjectPooler> pooler = Brackwater::Manager::ObjectPooler::Instance();
        const Engine::Vector3 position = GetTransform().Position();
        // Each coin jumps to a random spot nearby on its own activation.
        for (int32_t i = 0; i < coinCount && pooler; ++i)
            pooler->SpawnFromPool("coin", position);
    }

    StopAllRoutines();
    _onDied.Raise();
}

} // namespace Tarnfield::Damageable::Enemy
