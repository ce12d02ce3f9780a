// A chain of objects stacked on top of each other that trails its bottom member: every late frame each
// member is moved onto the one below it, with a delayed sideways sway.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Brackwater/Utility/Stack/Stackable.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"

namespace Engine {
template <class T> class Fields;
}

namespace Brackwater::Utility::Stack {

class MyStack : public Engine::Component {
public:
    using ElementCallback = std::function<void(Stackable&)>;

    static void RegisterFields(Engine::Fields<MyStack>& fields);

    float maxSpeed = 120.0f;
    // Vertical gap between a member and the one below it.
    float stackOffset = 1.0f;
    // From 0.3 up the sideways follow is a per-frame linear step of min(smoothTime, 1) of the gap.
    float smoothTime = 0.125f;
    bool followPosition = false;
    bool followRotation = false;
    bool followScale = false;
    // Members the stack starts with, bottom first, added when it is created. Those above the bottom that
    // were authored under this object leave it at the first frame (keeping their pose): carried by a moving
    // parent they could not trail behind it. From then on they are switched off and destroyed with it.
    std::vector<Engine::Ref<Stackable>> startElements;

    // Index 0 is the bottom member, the last the top.
    const std::vector<Engine::Ref<Stackable>>& StackElements() const { return _stackElements; }

    // Puts `element` on top. The first member becomes a child of this object at its origin. An element
    // already in this stack stays where it is; one in another stack leaves that one first.
    void AddStackElement(Stackable& element);
    // Takes `element` out and links its neighbours to each other; its parent is left as it is.
    void RemoveStackElement(Stackable& element);
    // Removes `startElement` and every member above it, top first, calling `onElementRemoved` with each
    // before it leaves the list. Nothing happens for an element not in this stack.
    void RemoveStackElementsFront(Stackable& startElement, const ElementCallback& onElementRemoved = {});
    // Removes the top `count` members the same way; nothing for a count of 0, below 0 or above the size.
    void RemoveStackElementsFront(int32_t count, const ElementCallback& onElementRemoved = {});

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLateFrame() override;
    void OnDestroy() override;

private:
    int IndexOf(const Stackable& element) const;
    void RemoveFrom(size_t first, const ElementCallback& onElementRemoved);
    void SetDetachedActive(bool active);

    std::vector<Engine::Ref<Stackable>> _stackElements;
    // Start members moved out of this object's hierarchy; their lifetime follows the stack's.
    std::vector<Engine::Ref<Engine::SceneObject>> _detached;
};

} // namespace Brackwater::Utility::Stack
