#include "Engine/Navigation/NavAgent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Engine/Content/Fields.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Transform.h"
#include "Engine/Navigation/NavPathCorridor.h"
#include "Engine/Navigation/NavigationSystem.h"

namespace Engine {

namespace {
// A transform further than this from where the agent left it was moved by someone else.
constexpr float MovedTolerance = 1e-3f;
} // namespace

void NavAgent::RegisterFields(Fields<NavAgent>& fields) {
    fields.Field("speed", &NavAgent::speed).Range(0, 100).Help("top speed along the path, units a second");
    fields.Field("angularSpeed", &NavAgent::angularSpeed)
        .Range(0, 3600)
        .Help("turning toward the direction of travel, degrees a second; 0 leaves rotation alone");
    fields.Field("acceleration", &NavAgent::acceleration)
        .Range(0, 1000)
        .Help("speeding up and braking, units a second squared; 0 or less is at once");
    fields.Field("stoppingDistance", &NavAgent::stoppingDistance)
        .Range(0, 100)
        .Help("the agent stops once this close to its destination, world units");
    fields.Field("autoBraking", &NavAgent::autoBraking)
        .Help("brake early to come to rest at the stopping distance instead of overrunning it");
}

NavAgent::NavAgent() : _corridor(std::make_unique<NavPathCorridor>()) {}

NavAgent::~NavAgent() = default;

// Looked up on first use and then kept.
NavigationSystem& NavAgent::System() {
    if (!_system) _system = &GetScene().GetSystem<NavigationSystem>();
    return *_system;
}

bool NavAgent::Sync() {
    NavigationSystem& navigation = System();
    NavMeshStore* store = navigation.Store();
    if (!store) {
        _corridor->Unlocate();
        _synced = false;
        return false;
    }
    const Vector3 position = GetTransform().Position();
    const bool newMesh = !_synced || _generation != navigation.Generation();
    // OnFrame and Warp record the position they set, so the agent's own steps do not count as
    // moves here.
    const bool moved = Math::Distance(position, _lastPosition) > MovedTolerance;
    if (!newMesh && !moved) return _corridor->Located();
    // Checked for this mesh and this position: an agent off the mesh is not searched for again every frame.
    _synced = true;
    _generation = navigation.Generation();
    _lastPosition = position;
    if (!_corridor->Locate(*store, position)) return false;
    // Replans to the point originally asked for, not to the old path's end. If that fails the
    // request is dropped, so later syncs do not retry it.
    if (_hasRequest) _hasRequest = _corridor->Plan(*store, _request);
    return true;
}

bool NavAgent::SetDestination(const Vector3& point) {
    // A refused request also discards the previous path, so the agent does not carry on to an old
    // destination.
    if (!IsActiveAndEnabled() || !Sync()) {
        _corridor->ClearPath();
        _hasRequest = false;
        return false;
    }
    _request = point;
    _hasRequest = _corridor->Plan(*System().Store(), point);
    return _hasRequest;
}

float NavAgent::RemainingDistance() const {
    return _corridor->HasPath() ? _corridor->Remaining() : std::numeric_limits<float>::infinity();
}

bool NavAgent::HasPath() const {
    return _corridor->HasPath();
}

Vector3 NavAgent::Destination() const {
    return _corridor->HasPath() ? _corridor->Target() : GetTransform().Position();
}

void NavAgent::SetIsStopped(bool stopped) {
    _isStopped = stopped;
    if (stopped) {
        // Resuming therefore accelerates from rest.
        _currentSpeed = 0;
        _velocity = Vector3(0.0f);
    }
}

void NavAgent::ResetPath() {
    _corridor->ClearPath();
    _hasRequest = false;
    _currentSpeed = 0;
    _velocity = Vector3(0.0f);
}

bool NavAgent::Warp(const Vector3& position) {
    NavMeshStore* store = System().Store();
    if (!store) return false;
    Vector3 onMesh;
    if (!store->NearestWidening(position, NavPathCorridor::DestinationSearchHalfWidth, onMesh)) return false;
    GetTransform().SetPosition(onMesh);
    // Reading the position back and marking the agent synced stops the next Sync from treating the
    // warp as an outside move.
    _lastPosition = GetTransform().Position();
    _generation = System().Generation();
    _synced = true;
    _currentSpeed = 0;
    _velocity = Vector3(0.0f);
    if (!_corridor->Locate(*store, onMesh)) return false;
    if (_hasRequest) _hasRequest = _corridor->Plan(*store, _request);
    return true;
}

bool NavAgent::IsOnNavMesh() const {
    // Sync only refreshes a cache of where the agent stands; the agent's observable state is unchanged.
    return const_cast<NavAgent*>(this)->Sync();
}

void NavAgent::OnEnable() {
    // The mesh or the object may have changed while the agent was disabled, so the next Sync must
    // locate it afresh.
    _synced = false;
}

void NavAgent::OnDisable() {
    Halt();
}

void NavAgent::Halt() {
    ResetPath();
    // The stop flag is cleared too, so an agent enabled again moves on its next destination.
    _isStopped = false;
}

void NavAgent::OnFrame() {
    const float dt = GetScene().GetClock().deltaTime;
    // Sync comes first because it may replan or lose the path that HasPath then reports on.
    if (!Sync() || !_corridor->HasPath() || _isStopped) {
        _currentSpeed = 0;
        _velocity = Vector3(0.0f);
        return;
    }
    NavMeshStore& store = *System().Store();

    // Speed: up to `speed`, zero within the stopping distance, and with auto-braking no faster than lets the
    // agent brake to rest at the stopping distance (v² = 2·a·d).
    const float toStop = _corridor->Remaining() - std::max(0.0f, stoppingDistance);
    float targetSpeed = toStop > 0 ? std::max(0.0f, speed) : 0.0f;
    if (acceleration > 0)
        _currentSpeed = Math::MoveTowards(_currentSpeed, targetSpeed, acceleration * dt);
    else
        _currentSpeed = targetSpeed;
    // With acceleration 8 and 0.25 units left, the cap is sqrt(2 * 8 * 0.25) = 2. Without
    // auto-braking, speed only starts to fall once inside the stopping distance, so the agent runs
    // on a little.
    if (autoBraking && acceleration > 0)
        _currentSpeed = std::min(_currentSpeed, std::sqrt(2.0f * acceleration * std::max(0.0f, toStop)));
    // Also protects the division by dt below.
    if (dt <= 0 || _currentSpeed <= 0) {
        _velocity = Vector3(0.0f);
        return;
    }

    const Vector3 before = _corridor->Position();
    _corridor->Advance(store, _currentSpeed * dt);
    const Vector3 after = _corridor->Position();
    // Measured from the corridor's real movement, which can be less than the speed asked for, as
    // at the path's end.
    _velocity = (after - before) / dt;

    Transform& transform = GetTransform();
    transform.SetPosition(after);
    // Read back rather than copied from `after`, so any rounding in the transform is not mistaken
    // for an outside move.
    _lastPosition = transform.Position();

    Vector3 heading = after - before;
    // Flattened so that slopes do not tilt the object.
    heading.y = 0;
    // The length check matches Normalized's cutoff, so LookRotation does not get a zero heading
    // and swing the object to identity. At 120 degrees per second and a dt of 0.02, one frame
    // turns at most 2.4 degrees.
    if (angularSpeed > 0 && Math::Length(heading) > 1e-5f) {
        const Quaternion goal = Math::LookRotation(Math::Normalized(heading));
        transform.SetRotation(Math::RotateTowards(transform.Rotation(), goal, angularSpeed * dt));
    }
}

} // namespace Engine
