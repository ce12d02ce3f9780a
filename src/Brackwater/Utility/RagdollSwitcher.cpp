#include "Brackwater/Utility/RagdollSwitcher.h"

#include "Brackwater/Utility/Helpers.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/Rigidbody.h"

namespace Brackwater::Utility {

void RagdollSwitcher::IntVector3::RegisterFields(Engine::Fields<IntVector3>& fields) {
    fields.Field("x", &IntVector3::x).Help("the x part");
    fields.Field("y", &IntVector3::y).Help("the y part");
    fields.Field("z", &IntVector3::z).Help("the z part");
}

void RagdollSwitcher::RegisterFields(Engine::Fields<RagdollSwitcher>& fields) {
    fields.Field("animatedBody", &RagdollSwitcher::animatedBody)
        .Help("the body shown while alive; its bones match the ragdoll's child for child");
    fields.Field("ragdollBody", &RagdollSwitcher::ragdollBody)
        .Help("the copy with rigid bodies on its bones, shown on death");
    fields.Field("forceMin", &RagdollSwitcher::forceMin)
        .Help("low bound of the push drawn per axis for each level of the ragdoll's hierarchy");
    fields.Field("forceMax", &RagdollSwitcher::forceMax)
        .Help("high bound (exclusive) of that push; equal bounds give that bound");
    fields.Field("pushAwayFrom", &RagdollSwitcher::pushAwayFrom)
        .Help("scene path of what the push leads away from (x away, z sideways); empty: world axes");
    fields.Operation("TurnOnRagdoll", &RagdollSwitcher::TurnOnRagdoll);
}

void RagdollSwitcher::OnCreate() {
    _colliders = GetComponents<Engine::Collider>();
    // The ragdoll is made with its owner: switched on once and off again here, its parts are created and
    // their physics records built and kept while it is off, so the death that shows it builds nothing.
    if (ragdollBody && !ragdollBody->ActiveSelf()) {
        ragdollBody->SetActive(true);
        Engine::Physics::SyncTransforms();
        ragdollBody->SetActive(false);
    }
}

void RagdollSwitcher::TurnOnRagdoll() {
    // The pose is copied before the ragdoll is activated, so it never shows in the pose it was
    // authored in.
    if (animatedBody && ragdollBody)
        Helpers::CopyTransformData(animatedBody->GetTransform(), ragdollBody->GetTransform(), false);
    if (animatedBody) animatedBody->SetActive(false);
    if (ragdollBody) ragdollBody->SetActive(true);
    for (const Engine::Ref<Engine::Collider>& collider : _colliders)
        if (collider) collider->SetEnabled(false);
    // Cleared on each call, so a failed lookup cannot reuse the direction of an earlier switch.
    _directed = false;
    if (!pushAwayFrom.empty())
        if (Engine::SceneObject* from = GetScene().Find(pushAwayFrom)) {
            Engine::Vector3 away = GetTransform().Position() - from->GetTransform().Position();
            // Height goes before the length test, so an object straight above or below also counts
            // as giving no direction.
            away.y = 0.0f;
            // Standing on the shooter gives no direction: the world axes then.
            if (glm::length(away) > 1e-4f) {
                _away = glm::normalize(away);
                _side = Engine::Vector3(_away.z, 0.0f, -_away.x); // to the right of "away", looking along it
                _directed = true;
            }
        }
    if (ragdollBody) AddForce(ragdollBody->GetTransform());
    StartRoutine(SetActiveFalse(HideDelay));
}

// One draw serves all direct children of t, and each child's own call draws again for the level
// below. A rigid body on the root passed in first gets no push.
void RagdollSwitcher::AddForce(Engine::Transform& t) {
    // Random::Range gives the lower bound for an empty range, as equal bounds need.
    const Engine::Vector3 drawn(static_cast<float>(Engine::Random::Range(forceMin.x, forceMax.x)),
                                static_cast<float>(Engine::Random::Range(forceMin.y, forceMax.y)),
                                static_cast<float>(Engine::Random::Range(forceMin.z, forceMax.z)));
    // With _away (0, 0, 1), _side (1, 0, 0) and a draw of (5, 2, 1), the force is (1, 2, 5).
    const Engine::Vector3 force =
        _directed ? _away * drawn.x + Engine::Vector3(0.0f, drawn.y, 0.0f) + _side * drawn.z : drawn;
    for (Engine::Transform* child : t.Children()) {
        if (Engine::Ref<Engine::Rigidbody> body = child->GetComponent<Engine::Rigidbody>())
            body->AddForce(force, Engine::ForceMode::Force);
        AddForce(*child);
    }
}

Engine::Routine RagdollSwitcher::SetActiveFalse(float duration) {
    co_await Engine::WaitSeconds{duration};
    // Tested again after the wait, since the reference may have become empty in the meantime.
    if (ragdollBody) ragdollBody->SetActive(false);
}

} // namespace Brackwater::Utility
