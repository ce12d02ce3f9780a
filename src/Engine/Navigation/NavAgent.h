// Moves its object over the scene's navigation mesh toward a destination: it accelerates to its speed,
// turns toward where it is going and stops within its stopping distance of the end. Paths are computed at
// once, so the remaining distance is valid in the frame the destination was set. Agents ignore each other.
#pragma once

#include <memory>

#include "Engine/Core/Component.h"
#include "Engine/Math/Math.h"

namespace Engine {

template <class T> class Fields;
class NavPathCorridor;
class NavigationSystem;

class NavAgent : public Component {
public:
    NavAgent();
    ~NavAgent() override;

    // Top speed along the path (units per second).
    float speed = 3.5f;
    // Turning toward the direction of travel (degrees per second); 0 leaves the rotation alone.
    float angularSpeed = 120.0f;
    // Speeding up and braking (units per second squared); 0 or less changes speed at once.
    float acceleration = 8.0f;
    // The agent stops once the remaining distance is this or less.
    float stoppingDistance = 0.0f;
    // Brake early so as to come to rest at the stopping distance instead of overrunning it.
    bool autoBraking = true;

    // Plans a path to the reachable point nearest `point` (a point off the mesh goes to the mesh near it).
    // False, with no path, when the agent is disabled, not on a mesh, or nothing can be reached.
    bool SetDestination(const Vector3& point);
    // Length along the path corners from the agent to the end of the path; infinity without a path, so
    // a wait for arrival never passes on a destination that was refused.
    float RemainingDistance() const;
    bool HasPath() const;
    // Paths are computed at once: never pending.
    bool PathPending() const { return false; }
    // Where the current path ends (on the mesh); the agent's own position without a path.
    Vector3 Destination() const;
    // Measured motion of the last frame (units per second); zero when not moving.
    const Vector3& Velocity() const { return _velocity; }
    // A stopped agent keeps its path but does not move along it.
    bool IsStopped() const { return _isStopped; }
    void SetIsStopped(bool stopped);
    void ResetPath();
    // Puts the agent at the mesh point nearest `position` and plans again to its destination, if any. False
    // (and nothing moved) when there is no mesh near it.
    bool Warp(const Vector3& position);
    // Whether the agent stands on the current mesh.
    bool IsOnNavMesh() const;

    static void RegisterFields(Fields<NavAgent>& fields);

protected:
    void OnEnable() override;
    // A disabled agent stops at once and forgets its path.
    void OnDisable() override;
    void OnFrame() override;

private:
    NavigationSystem& System();
    // Brings the corridor in line with the mesh and the transform: a new bake, or a move of the object by
    // someone else, locates the agent again (and replans when it had a path). False when off the mesh.
    bool Sync();
    void Halt();

    std::unique_ptr<NavPathCorridor> _corridor; // fixed-size path buffers, made once
    NavigationSystem* _system = nullptr;        // owned by the scene, which outlives its components
    unsigned _generation = 0;
    bool _synced = false;
    Vector3 _lastPosition{0.0f}; // where this agent last put (or found) its object
    Vector3 _request{0.0f};      // the point last asked for, for replanning
    bool _hasRequest = false;
    bool _isStopped = false;
    float _currentSpeed = 0;
    Vector3 _velocity{0.0f};
};

} // namespace Engine
