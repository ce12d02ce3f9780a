// Swaps an animated character body for a physics-driven copy of it: the ragdoll takes the animated body's
// pose, replaces it, is thrown with a random push and disappears two seconds later. The switch is one-way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/Routine.h"
#include "Engine/Math/Types.h"

namespace Engine {
class Collider;
class SceneObject;
class Transform;
template <class T> class Fields;
} // namespace Engine

namespace Brackwater::Utility {

class RagdollSwitcher : public Engine::Component {
public:
    // Whole-number force bounds, one per world axis.
    struct IntVector3 {
        int32_t x = 0;
        int32_t y = 0;
        int32_t z = 0;
        static void RegisterFields(Engine::Fields<IntVector3>& fields);
    };

    static constexpr float HideDelay = 2.0f;

    // Shown while alive; its bone hierarchy matches the ragdoll's child for child.
    Engine::Ref<Engine::SceneObject> animatedBody;
    // The copy with rigid bodies on its bones.
    Engine::Ref<Engine::SceneObject> ragdollBody;
    // The push of each level of the ragdoll's hierarchy is drawn per axis from [forceMin, forceMax); equal
    // bounds give that bound.
    IntVector3 forceMin;
    IntVector3 forceMax;
    // The scene path of the object the push leads away from (the shooter, "Player"); empty pushes along the
    // world axes. When it is found at the switch, each drawn force's x becomes its push straight away from
    // that object across the ground and its z a push to the side (to the right of "away"); y stays up.
    std::string pushAwayFrom;

    // Content starts it (an enemy's death calls); a body left unset skips the steps that need it.
    void TurnOnRagdoll();

    static void RegisterFields(Engine::Fields<RagdollSwitcher>& fields);

protected:
    void OnCreate() override;

private:
    // Adds one drawn force to each rigid body among t's children, then descends into each child.
    void AddForce(Engine::Transform& t);
    Engine::Routine SetActiveFalse(float duration);

    std::vector<Engine::Ref<Engine::Collider>> _colliders;
    // The ground directions of a push led away from pushAwayFrom, for this switch; unset: world axes.
    bool _directed = false;
    Engine::Vector3 _away{0.0f, 0.0f, 1.0f};
    Engine::Vector3 _side{1.0f, 0.0f, 0.0f};
};

} // namespace Brackwater::Utility
