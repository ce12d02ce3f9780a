// Hierarchy walkers: copy the pose of one transform hierarchy onto another of the same shape (a ragdoll
// taking the pose of its animated body), and set or limit the velocities of the rigid bodies in one.
#pragma once

#include "Engine/Math/Types.h"

namespace Engine {
class Transform;
}

namespace Brackwater::Utility {

class Helpers {
public:
    Helpers() = delete;

    // Children are matched by index, level by level; the two roots are never changed. Where the child
    // counts differ an error is logged and that branch is left as it is, while the branches beside it
    // are still copied. This copies world position and rotation (and local scale with includeScale).
    static void CopyTransformData(const Engine::Transform& source, Engine::Transform& destination,
                                  bool includeScale = false);
    // The same with the local position and rotation.
    static void CopyLocalTransformData(const Engine::Transform& source, Engine::Transform& destination,
                                       bool includeScale = false);

    // The body walkers act on every rigid body strictly below `tr` (not on one of `tr` itself), once per
    // transform, depth first in child order.
    static void ResetRigidbodies(const Engine::Transform& tr, bool resetAngularVelocity = true);
    // Speeds above a limit are scaled down to it, keeping their direction; slower bodies are left alone.
    static void SetRigidbodiesMaxSpeed(const Engine::Transform& tr, float maxSpeed, float maxAngularSpeed);
    static void SetRigidbodiesVelocity(const Engine::Transform& tr, const Engine::Vector3& vel);
};

} // namespace Brackwater::Utility
