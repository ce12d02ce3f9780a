/*
 * Two recursive templates do the walking, and each public method passes in a lambda saying what to
 * do with a pair of transforms or with a body. Both walks handle a transform before its children
 * and start at the children of the root they are given.
 */
#include "Brackwater/Utility/Helpers.h"

#include <fmt/format.h>

#include "Engine/Core/Log.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Math.h"
#include "Engine/Physics/Rigidbody.h"

namespace Brackwater::Utility {

namespace {

// Copies `copyPose` for each pair of children, then descends into the pair.
template <class CopyPose>
void CopyHierarchy(const Engine::Transform& source, Engine::Transform& destination,
                   const CopyPose& copyPose) {
    // Checked before any child of this level is touched, since one index serves both sides. With 3
    // children against 2 none of them is copied, though the parent pair already was, by the
    // caller's loop.
    if (source.ChildCount() != destination.ChildCount()) {
        Engine::Log::Error(
            fmt::format("Source and Destination do not have same child count! Source: {} Destination:{}",
                        source.ChildCount(), destination.ChildCount()),
            &destination);
        return;
    }
    for (int i = 0; i < source.ChildCount(); ++i) {
        const Engine::Transform& from = source.GetChild(i);
        Engine::Transform& to = destination.GetChild(i);
        // Parent before children: moving a transform carries its children along, so world poses
        // written to the children first would be shifted again.
        copyPose(from, to);
        CopyHierarchy(from, to, copyPose);
    }
}

template <class Act> void ForEachBodyBelow(const Engine::Transform& tr, const Act& act) {
    for (Engine::Transform* child : tr.Children()) {
        if (Engine::Ref<Engine::Rigidbody> body = child->GetComponent<Engine::Rigidbody>()) act(*body);
        // Descends whether or not the child has a body, so bodies nested under other bodies or
        // under plain transforms are reached too.
        ForEachBodyBelow(*child, act);
    }
}

} // namespace

void Helpers::CopyTransformData(const Engine::Transform& source, Engine::Transform& destination,
                                bool includeScale) {
    CopyHierarchy(source, destination, [includeScale](const Engine::Transform& from, Engine::Transform& to) {
        to.SetPositionAndRotation(from.Position(), from.Rotation());
        if (includeScale) to.SetLocalScale(from.LocalScale());
    });
}

// Poses stay relative to the destination's root. With unrotated, unscaled roots at x = 10 (source)
// and x = 0, a child at local x = 1 lands at world x = 1 here, but at 11 through
// CopyTransformData.
void Helpers::CopyLocalTransformData(const Engine::Transform& source, Engine::Transform& destination,
                                     bool includeScale) {
    CopyHierarchy(source, destination, [includeScale](const Engine::Transform& from, Engine::Transform& to) {
        to.SetLocalPosition(from.LocalPosition());
        to.SetLocalRotation(from.LocalRotation());
        if (includeScale) to.SetLocalScale(from.LocalScale());
    });
}

void Helpers::ResetRigidbodies(const Engine::Transform& tr, bool resetAngularVelocity) {
    ForEachBodyBelow(tr, [resetAngularVelocity](Engine::Rigidbody& body) {
        body.SetVelocity(Engine::Vector3(0.0f));
        if (resetAngularVelocity) body.SetAngularVelocity(Engine::Vector3(0.0f));
    });
}

void Helpers::SetRigidbodiesMaxSpeed(const Engine::Transform& tr, float maxSpeed, float maxAngularSpeed) {
    ForEachBodyBelow(tr, [maxSpeed, maxAngularSpeed](Engine::Rigidbody& body) {
        // Limits the current velocity once: (6, 8, 0) has length 10, so a maxSpeed of 5 makes it
        // (3, 4, 0). No limit is stored on the body.
        body.SetVelocity(Engine::Math::ClampMagnitude(body.Velocity(), maxSpeed));
        body.SetAngularVelocity(Engine::Math::ClampMagnitude(body.AngularVelocity(), maxAngularSpeed));
    });
}

void Helpers::SetRigidbodiesVelocity(const Engine::Transform& tr, const Engine::Vector3& vel) {
    ForEachBodyBelow(tr, [&vel](Engine::Rigidbody& body) { body.SetVelocity(vel); });
}

} // namespace Brackwater::Utility
