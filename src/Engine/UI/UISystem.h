// The screen interface's per-scene part: it knows the canvases, delivers pointer events to the topmost
// element under the pointer, and lays out and lists what is to be drawn.
//
// Dispatch runs inside Pointer::Feed, which the window (or a test) calls once per frame before
// Scene::Advance. So every pointer event of a frame is delivered before that frame's physics steps and
// call-ins, and a joystick read in a physics step already sees this frame's finger.
//
// Hit order: screen canvases by sorting order (highest first), then the later registered; inside a
// canvas the reverse of the drawing order (later siblings and children cover earlier ones). The hit is the
// first active rectangle under the pointer with a raycast target that catches it; its events go to the
// nearest object from the hit upwards (up to the canvas) that carries a pointer handler.
//
// Per press: PointerEnter then PointerDown on the press; while held, Exit/Enter as the pointer moves
// between elements and PointerDrag to the pressed element; on the lift PointerUp to the pressed element,
// PointerClick when the lift is over that same element, then PointerExit.
//
// A press caught by an element without a handler (a full-screen fade, a backdrop) is swallowed while that
// element catches the pointer. Once it stops catching (switched off, hidden, its raycast flag cleared)
// with the finger still down, the press lands at its first point on what lies there then, as if it had
// just gone down: a finger put on the joystick behind a fade steers once the fade is gone.
//
// It is also the RenderSystem's collector of the interface: every frame its draw list becomes screen quads
// and texts (screen canvases) and world quads (world canvases) of the RenderFrame.
#pragma once

#include <array>
#include <vector>

#include "Engine/Core/Ref.h"
#include "Engine/Core/Scene.h"
#include "Engine/Input/PointerListener.h"
#include "Engine/Math/Types.h"
#include "Engine/Render/RenderCollector.h"
#include "Engine/UI/PointerHandler.h"

namespace Engine {

class Canvas;
class Graphic;
class SceneObject;

// One element to draw, in drawing order. Careful: `graphic` is only good for the current frame.
struct UIDrawItem {
    const Graphic* graphic = nullptr;
    // Corners of the visible part (a filled image's fill), bottom-left, top-left, top-right, bottom-right;
    // screen pixels for a screen canvas, world space for a world canvas.
    std::array<Vector3, 4> corners{};
    Color color;
    bool screenSpace = true;
    // Screen pixels (or world units) per unit of the element's own rectangle, so a text's font size in
    // canvas units follows the canvas scale and any scale tween on the way.
    float scale = 1.0f;
};

class UISystem : public SceneSystem, public PointerListener, public RenderCollector {
public:
    explicit UISystem(Scene& scene);
    ~UISystem() override;

    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);

    // The topmost object under a screen point whose rectangle catches the pointer; none when nothing does.
    Ref<SceneObject> Raycast(Vector2 screenPoint);
    // The object receiving the current press, and the one the held pointer is over.
    Ref<SceneObject> PressedObject() const { return _pressed; }
    Ref<SceneObject> HoveredObject() const { return _hovered; }

    // Every drawn element of every active canvas in drawing order, into `out` (cleared first; its storage
    // is reused, so a steady frame does not allocate).
    void BuildDrawList(std::vector<UIDrawItem>& out);

    void OnPointerFed() override;
    // Lays out every canvas so the Transforms match their rectangles before the frame is drawn.
    void AfterLateFrame() override;
    // Adds the draw list to the frame. The texts and sprite names point into the graphics, which live
    // until the frame's end.
    void Collect(RenderFrame& frame) override;

private:
    void Dispatch();
    void SortCanvases();
    SceneObject* HitBelow(SceneObject& object, Vector2 point);
    SceneObject* HandlerObject(SceneObject* hit) const;
    void Send(const Ref<SceneObject>& target, PointerEventKind kind, const PointerEventData& data);
    bool StillCatches(const SceneObject& object) const;
    void PassSwallowedPress(const PointerEventData& data);
    void Layout(SceneObject& object);
    void Collect(SceneObject& object, bool screenSpace, std::vector<UIDrawItem>& out);

    std::vector<Ref<Canvas>> _canvases; // registration order
    std::vector<Canvas*> _sorted;       // scratch, reused every dispatch
    std::vector<UIDrawItem> _drawList;  // scratch, reused every frame
    Ref<SceneObject> _pressed;
    // What caught the current press: the pressed object, or a child of it, or an element without a handler
    // that swallowed it.
    Ref<SceneObject> _pressCatcher;
    Ref<SceneObject> _hovered;
};

} // namespace Engine
