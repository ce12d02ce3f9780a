// A rectangle of the screen interface, laid out inside its parent's rectangle by anchors, a pivot, an
// anchored position and a size delta. It sits beside the object's Transform and drives that Transform's
// local position, so world positions under a screen canvas are screen pixels.
//
// Layout: the anchors are fractions of the parent rectangle (min = max pins a point, min != max stretches).
// Size = parent size * (anchorMax - anchorMin) + sizeDelta. The anchored position is the pivot's offset
// from the anchor reference point (the anchors' box interpolated by the pivot). Units are canvas units
// (reference pixels); the canvas scale turns them into screen pixels.
//
// The Transform stays the truth for where the object was put by anyone else: when its local position was
// changed behind this rectangle's back (a move tween, a pool placing it at a screen point, a re-parent that
// keeps the world position) the anchored position is taken from it at the next look-up. Otherwise the
// anchored position is kept and the Transform follows changes of the parent rectangle.
//
// An authored object's position (the template's "position") is its anchored position: without one the
// rectangle sits on its anchor point.
#pragma once

#include <array>
#include <cstdint>

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Types.h"
#include "Engine/UI/Rect.h"

namespace Engine {

template <class T> class Fields;

class Canvas;

class RectTransform : public Component {
public:
    // Authored fields, for the content loader.
    static void RegisterFields(Fields<RectTransform>& fields);

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};

    Vector2 AnchoredPosition();
    void SetAnchoredPosition(Vector2 position);
    // Single axes, for tweens that move one axis and leave the other to someone else.
    void SetAnchoredPositionX(float x);
    void SetAnchoredPositionY(float y);
    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin = min;
        anchorMax = max;
    }

    // The rectangle in this object's local space (origin at the pivot), in canvas units.
    Rect LocalRect();
    Vector2 Size() { return LocalRect().size; }
    // Corners in world space: bottom-left, top-left, top-right, bottom-right. Under a screen canvas these
    // are screen pixels (origin bottom-left, y up).
    std::array<Vector3, 4> WorldCorners();
    Vector3 WorldCenter();
    // Whether a screen point (pixels) falls on this rectangle, rotation and scale of the chain included.
    bool ContainsScreenPoint(Vector2 point);
    // A screen point in this rectangle's local space (origin at the pivot).
    Vector2 ScreenPointToLocal(Vector2 point) const;

    // The nearest canvas above (or on) this object; none for a rectangle outside any canvas.
    Ref<Canvas> GetCanvas() const;

    // Brings the Transform in line with the layout (and the parent chain first). Every look-up above does
    // this; the interface system also runs it over all canvases once per frame before drawing.
    void Sync();

    // While one is open, a rectangle laid out once is taken as it is by the later look-ups: the interface
    // system opens one around each walk over its canvases (layout, drawing, hit tests), which runs no code
    // that could move a rectangle, so every rectangle of the walk is laid out once instead of once for each
    // rectangle below it. Outside a pass every look-up lays out the parent chain again. A pass opened
    // inside another starts afresh. One thread only, like the rest of the engine.
    class LayoutPass {
    public:
        LayoutPass() : _outer(s_pass) { s_pass = ++s_passCount; }
        ~LayoutPass() { s_pass = _outer; }
        LayoutPass(const LayoutPass&) = delete;
        LayoutPass& operator=(const LayoutPass&) = delete;

    private:
        uint64_t _outer;
    };

    void OnCreate() override;

private:
    friend class Canvas;
    // Sync, then the local rectangle from the parent's (laid out on the way).
    const Rect& Settle();
    // The parent object's rectangle, null under a plain object or at the root. Held between calls and
    // checked against the current parent, so a re-parent or a destroyed rectangle is seen at once.
    RectTransform* ParentRectTransform();

    static inline uint64_t s_pass = 0; // the open pass, 0 for none
    static inline uint64_t s_passCount = 0;

    Ref<RectTransform> _parentRect;
    Rect _rect;              // the local rectangle as last laid out
    uint64_t _settledIn = 0; // the pass in which _rect was laid out
    Ref<Canvas> _driver;     // a root canvas that lays this rectangle over the whole screen
    Vector2 _anchoredPosition{0.0f};
    Vector2 _placedLocal{0.0f};  // the local position this rectangle last wrote or accepted
    bool _placed = false;        // _placedLocal is valid
    bool _explicit = false;      // the anchored position was set before the first layout
    Vector2 _createdLocal{0.0f}; // the local position when the component was made (the authored one)
    bool _created = false;
};

} // namespace Engine
