// A member of a MyStack: its links to the members below and above, and the smoothing steps that move it
// onto its neighbours.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Types.h"

namespace Engine {
template <class T> class Fields;
}

namespace Brackwater::Utility::Stack {

class MyStack;

class Stackable : public Engine::Component {
public:
    static void RegisterFields(Engine::Fields<Stackable>& fields);

    // Set by the stack; empty when not stacked. The links and the stack's list describe one chain.
    Engine::Ref<MyStack> ownerStack;
    Engine::Ref<Stackable> next; // above; empty for the top
    Engine::Ref<Stackable> prev; // below; empty for the bottom
    // Extra height above this member, added to the stack's gap by the member resting on it.
    float offsetOverride = 0.0f;

    // One step towards `element`. Position and scale smooth with the owner stack's settings and do nothing
    // without one; the turn is immediate.
    void FollowPosition(Stackable& element);
    void FollowRotation(Stackable& element);
    void FollowScale(Stackable& element);

protected:
    // A member destroyed while stacked leaves its stack, which closes the gap.
    void OnDestroy() override;

private:
    Engine::Vector3 _positionVelocity{0.0f};
    Engine::Vector3 _scaleVelocity{0.0f};
};

} // namespace Brackwater::Utility::Stack
