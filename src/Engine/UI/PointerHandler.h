// A component that receives pointer events from the screen interface's dispatch. The dispatch hits the
// topmost rectangle with a raycast target, then walks up from it to the nearest object carrying a pointer
// handler; every live handler on that object gets the events.
#pragma once

#include "Engine/Math/Types.h"

namespace Engine {

enum class PointerEventKind { PointerDown, PointerUp, PointerEnter, PointerExit, PointerClick, PointerDrag };

struct PointerEventData {
    Vector2 position{0.0f};      // screen pixels, origin bottom-left
    Vector2 pressPosition{0.0f}; // where the press began
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    // The pointer went down on this element.
    virtual void OnPointerDown(const PointerEventData&) {}
    // The press that began on this element ended, wherever the pointer is now.
    virtual void OnPointerUp(const PointerEventData&) {}
    // A held pointer moved onto / off this element (a lift counts as leaving).
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    // Down and up on this same element.
    virtual void OnPointerClick(const PointerEventData&) {}
    // Every feed while the press that began on this element is held, after the down.
    virtual void OnPointerDrag(const PointerEventData&) {}
};

} // namespace Engine
