#include "Brackwater/Utility/Stack/MyStack.h"

#include <algorithm>

#include "Engine/Content/Fields.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"

namespace Brackwater::Utility::Stack {

void MyStack::RegisterFields(Engine::Fields<MyStack>& fields) {
    fields.Field("maxSpeed", &MyStack::maxSpeed)
        .Range(0.0, 10000.0)
        .Help("top speed of the smoothed sideways sway and scale follow, units a second");
    fields.Field("stackOffset", &MyStack::stackOffset)
        .Range(-100.0, 100.0)
        .Help("vertical gap between a member and the one below it, in world units");
    fields.Field("smoothTime", &MyStack::smoothTime)
        .Range(0.0, 10.0)
        .Help("seconds of the sideways sway's smoothing; from 0.3 up a per-frame step of that share");
    fields.Field("followPosition", &MyStack::followPosition)
        .Help("each member sways sideways after the one below it");
    fields.Field("followRotation", &MyStack::followRotation)
        .Help("each member turns to face the one below it");
    fields.Field("followScale", &MyStack::followScale)
        .Help("each member eases its scale toward the one above it");
    fields.Field("startElements", &MyStack::startElements)
        .Help("members the stack starts with, bottom first");
}

void MyStack::OnCreate() {
    for (const Engine::Ref<Stackable>& element : startElements)
        if (element) AddStackElement(*element);
}

void MyStack::OnFirstFrame() {
    // Not at creation: the members authored below this object are created after it, by the walk over its
    // children, and one taken out of them then would never be created at all.
    for (size_t i = 1; i < _stackElements.size(); ++i) {
        const Engine::Ref<Stackable>& element = _stackElements[i];
        if (!element) continue;
        Engine::Transform& t = element->GetTransform();
        if (!t.IsChildOf(GetTransform())) continue;
        t.SetParent(nullptr, true);
        _detached.emplace_back(element->GetSceneObject());
    }
}

void MyStack::OnEnable() {
    SetDetachedActive(true);
}

void MyStack::OnDisable() {
    SetDetachedActive(false);
}

void MyStack::OnDestroy() {
    for (const Engine::Ref<Engine::SceneObject>& object : _detached)
        if (object) object->Destroy();
    _detached.clear();
}

void MyStack::SetDetachedActive(bool active) {
    for (const Engine::Ref<Engine::SceneObject>& object : _detached)
        if (object) object->SetActive(active);
}

int MyStack::IndexOf(const Stackable& element) const {
    for (size_t i = 0; i < _stackElements.size(); ++i)
        if (_stackElements[i].Get() == &element) return static_cast<int>(i);
    return -1;
}

void MyStack::AddStackElement(Stackable& element) {
    if (IndexOf(element) >= 0) return;
    // A member of another stack would end up in two chains at once.
    if (element.ownerStack) element.ownerStack->RemoveStackElement(element);

    Engine::Ref<Stackable> prev;
    if (_stackElements.empty()) {
        Engine::Transform& t = element.GetTransform();
        t.SetParent(&GetTransform(), false);
        t.SetLocalPosition(Engine::Vector3(0.0f));
        t.SetLocalRotation(Engine::Quaternion(1, 0, 0, 0));
    } else {
        prev = _stackElements.back();
    }
    element.prev = prev;
    element.ownerStack = Engine::Ref<MyStack>(this);
    element.next = nullptr;
    if (prev) prev->next = Engine::Ref<Stackable>(element);
    _stackElements.emplace_back(element);
}

void MyStack::RemoveStackElement(Stackable& element) {
    const int index = IndexOf(element);
    if (index < 0) return;
    if (element.prev) element.prev->next = element.next;
    if (element.next) element.next->prev = element.prev;
    element.next = nullptr;
    element.prev = nullptr;
    element.ownerStack = nullptr;
    _stackElements.erase(_stackElements.begin() + index);
}

void MyStack::RemoveStackElementsFront(Stackable& startElement, const ElementCallback& onElementRemoved) {
    const int index = IndexOf(startElement);
    if (index < 0) return;
    RemoveFrom(static_cast<size_t>(index), onElementRemoved);
}

void MyStack::RemoveStackElementsFront(int32_t count, const ElementCallback& onElementRemoved) {
    if (count <= 0 || static_cast<size_t>(count) > _stackElements.size()) return;
    RemoveFrom(_stackElements.size() - static_cast<size_t>(count), onElementRemoved);
}

void MyStack::RemoveFrom(size_t first, const ElementCallback& onElementRemoved) {
    // Top first, so the callback always sees the member it is given on top of what is left.
    for (size_t i = _stackElements.size(); i-- > first;) {
        // The callback may have taken members out itself; the index is checked again each time round.
        if (i >= _stackElements.size()) continue;
        Engine::Ref<Stackable> element = _stackElements[i];
        if (element) {
            if (element->prev) element->prev->next = nullptr;
            element->next = nullptr;
            element->prev = nullptr;
            element->ownerStack = nullptr;
            if (onElementRemoved) onElementRemoved(*element);
        }
        const int index = element ? IndexOf(*element) : static_cast<int>(i);
        if (index >= 0) _stackElements.erase(_stackElements.begin() + index);
    }
}

void MyStack::OnLateFrame() {
    // Bottom first: each member follows the place its lower neighbour has just taken this frame.
    for (size_t i = 0; i < _stackElements.size(); ++i) {
        Engine::Ref<Stackable> element = _stackElements[i];
        if (!element) continue;
        if (followPosition && element->prev) element->FollowPosition(*element->prev);
        if (followRotation && element->prev) element->FollowRotation(*element->prev);
        if (followScale && element->next) element->FollowScale(*element->next);
    }
}

} // namespace Brackwater::Utility::Stack
