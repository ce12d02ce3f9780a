#include "Brackwater/Utility/Stack/Stackable.h"

#include <algorithm>

#include "Brackwater/Utility/Stack/MyStack.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Math.h"

namespace Brackwater::Utility::Stack {

void Stackable::RegisterFields(Engine::Fields<Stackable>& fields) {
    fields.Field("offsetOverride", &Stackable::offsetOverride)
        .Range(-100.0, 100.0)
        .Help("extra height above this member, added to the stack's gap");
}

void Stackable::FollowPosition(Stackable& element) {
    if (!ownerStack) return;
    const MyStack& stack = *ownerStack;
    Engine::Transform& t = GetTransform();
    const Engine::Vector3 p = t.Position();
    const Engine::Vector3 q = element.GetTransform().Position();
    float x;
    if (stack.smoothTime < 0.3f) {
        // The whole vector is damped so that _positionVelocity stays consistent, but only x is
        // used.
        x = Engine::Math::SmoothDamp(p, q, _positionVelocity, stack.smoothTime, Engine::Time::DeltaTime(),
                                     stack.maxSpeed)
                .x;
    } else {
        // Slow stacks step by a share of the gap each frame instead: a spring that slow feels unresponsive.
        x = p.x + (q.x - p.x) * std::min(stack.smoothTime, 1.0f);
    }
    // Only the sideways axis lags; height and depth sit on the member below every frame.
    t.SetPosition(Engine::Vector3(x, q.y + stack.stackOffset + element.offsetOverride, q.z));
}

void Stackable::FollowRotation(Stackable& element) {
    const Engine::Transform& below = element.GetTransform();
    GetTransform().LookAt(below.Position(), below.Up());
}

void Stackable::FollowScale(Stackable& element) {
    if (!ownerStack) return;
    const MyStack& stack = *ownerStack;
    Engine::Transform& t = GetTransform();
    // Scale is damped at any smoothTime; the switch to linear steps at 0.3 applies to position
    // only.
    t.SetLocalScale(Engine::Math::SmoothDamp(t.LocalScale(), element.GetTransform().LocalScale(),
                                             _scaleVelocity, stack.smoothTime, Engine::Time::DeltaTime(),
                                             stack.maxSpeed));
}

void Stackable::OnDestroy() {
    // RemoveStackElement also clears ownerStack and both links.
    if (ownerStack) ownerStack->RemoveStackElement(*this);
}

} // namespace Brackwater::Utility::Stack
