#include "Engine/UI/UISystem.h"

#include <algorithm>

#include "Engine/Core/ComponentCast.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Input/Pointer.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RaycastTarget.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"

namespace Engine {

namespace {

bool CatchesPointer(const SceneObject& object) {
    for (const auto& c : object.Components())
        if (auto* target = ComponentCast<RaycastTarget>::From(c.get()); target && !c->IsDestroying())
            if (target->CatchesPointer()) return true;
    return false;
}

// A disabled handler does not count, so the search in HandlerObject goes on to the parent.
bool HasHandler(const SceneObject& object) {
    for (const auto& c : object.Components())
        if (ComponentCast<PointerHandler>::From(c.get()) && c->IsActiveAndEnabled() && !c->IsDestroying())
            return true;
    return false;
}

const char* CallInName(PointerEventKind kind) {
    switch (kind) {
    case PointerEventKind::PointerDown:
        return "OnPointerDown";
    case PointerEventKind::PointerUp:
        return "OnPointerUp";
    case PointerEventKind::PointerEnter:
        return "OnPointerEnter";
    case PointerEventKind::PointerExit:
        return "OnPointerExit";
    case PointerEventKind::PointerClick:
        return "OnPointerClick";
    case PointerEventKind::PointerDrag:
        return "OnPointerDrag";
    }
    return "pointer event";
}

void Deliver(PointerHandler& handler, PointerEventKind kind, const PointerEventData& data) {
    switch (kind) {
    case PointerEventKind::PointerDown:
        handler.OnPointerDown(data);
        break;
    case PointerEventKind::PointerUp:
        handler.OnPointerUp(data);
        break;
    case PointerEventKind::PointerEnter:
        handler.OnPointerEnter(data);
        break;
    case PointerEventKind::PointerExit:
        handler.OnPointerExit(data);
        break;
    case PointerEventKind::PointerClick:
        handler.OnPointerClick(data);
        break;
    case PointerEventKind::PointerDrag:
        handler.OnPointerDrag(data);
        break;
    }
}

} // namespace

UISystem::UISystem(Scene& scene) : SceneSystem(scene) {
    Pointer::AddListener(*this);
    scene.GetSystem<RenderSystem>().AddCollector(*this);
}

UISystem::~UISystem() {
    Pointer::RemoveListener(*this);
}

// Adding a canvas twice keeps its first place, which decides ties in the drawing order.
void UISystem::AddCanvas(Canvas& canvas) {
    for (const auto& c : _canvases)
        if (c.Get() == &canvas) return;
    _canvases.emplace_back(&canvas);
    // SortCanvases pushes at most one entry per registered canvas, so it never has to grow the
    // list during a walk.
    _sorted.reserve(_canvases.size());
}

// References whose canvas is already gone are swept out along the way.
void UISystem::RemoveCanvas(Canvas& canvas) {
    _canvases.erase(std::remove_if(_canvases.begin(), _canvases.end(),
                                   [&](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; }),
                    _canvases.end());
}

// _sorted holds raw pointers, so its contents serve only the walk that follows; each walk calls
// this again first.
void UISystem::SortCanvases() {
    // Drawing order: ascending sorting order, then registration order.
    _sorted.clear();
    for (const auto& c : _canvases)
        if (Canvas* canvas = c.Get(); canvas && canvas->IsActiveAndEnabled()) _sorted.push_back(canvas);
    // std::sort does not keep equal elements in order, so ties are settled by index in _canvases.
    // With A, B, C registered at sorting orders 5, 0, 5 the result is B, A, C.
    auto rank = [this](const Canvas* canvas) {
        for (size_t i = 0; i < _canvases.size(); ++i)
            if (_canvases[i].Get() == canvas) return i;
        return _canvases.size();
    };
    std::sort(_sorted.begin(), _sorted.end(), [&](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return rank(a) < rank(b);
    });
}

// Depth first in the reverse of the drawing order: last child first, and children before the
// object itself. Children are tested even when the point lies outside this object's rectangle, so
// a child that sticks out of its parent can still be hit. An inactive object takes its whole
// subtree out of the test.
SceneObject* UISystem::HitBelow(SceneObject& object, Vector2 point) {
    if (!object.ActiveSelf() || object.IsDestroying()) return nullptr;
    for (size_t i = object.ChildCount(); i-- > 0;)
        if (SceneObject* hit = HitBelow(object.Child(i), point)) return hit;
    if (!CatchesPointer(object)) return nullptr;
    auto rect = object.GetComponent<RectTransform>();
    return rect && rect->ContainsScreenPoint(point) ? &object : nullptr;
}

Ref<SceneObject> UISystem::Raycast(Vector2 screenPoint) {
    // The pass ends on return, before Dispatch calls handlers, so rectangles they move are laid
    // out again at the next look-up.
    RectTransform::LayoutPass pass;
    SortCanvases();
    for (size_t i = _sorted.size(); i-- > 0;) {
        Canvas* canvas = _sorted[i];
        if (!canvas->IsRootScreenCanvas()) continue;
        canvas->Apply();
        if (SceneObject* hit = HitBelow(canvas->GetSceneObject(), screenPoint)) return Ref<SceneObject>(hit);
    }
    return {};
}

// Climbs from the hit object to the nearest one with a handler, so a label that catches the
// pointer on top of a button leads to the button. The root screen canvas is the last object tried;
// a null hit gives null.
SceneObject* UISystem::HandlerObject(SceneObject* hit) const {
    for (SceneObject* o = hit; o; o = o->ParentObject()) {
        if (HasHandler(*o)) return o;
        if (auto canvas = o->GetComponent<Canvas>(); canvas && canvas->IsRootScreenCanvas()) break;
    }
    return nullptr;
}

// The component list is read again at each step because a handler may make it reallocate. A
// component appended during the call is reached by the same loop and gets this event too.
void UISystem::Send(const Ref<SceneObject>& target, PointerEventKind kind, const PointerEventData& data) {
    SceneObject* object = target.Get();
    if (!object) return;
    // Index loop: a handler may add components to its own object.
    for (size_t i = 0; i < object->Components().size(); ++i) {
        Component* component = object->Components()[i].get();
        auto* handler = ComponentCast<PointerHandler>::From(component);
        if (!handler || !component->IsActiveAndEnabled() || component->IsDestroying()) continue;
        struct Call {
            PointerHandler* handler;
            PointerEventKind kind;
            const PointerEventData* data;
        } call{handler, kind, &data};
        // One captured pointer keeps the callable inside std::function's own storage: no allocation.
        Guard(component, CallInName(kind), [&call] { Deliver(*call.handler, call.kind, *call.data); });
        if (!target) return; // the object went away during the call
    }
}

void UISystem::OnPointerFed() {
    // Every UISystem listens to the one Pointer; only the current scene's may react.
    if (Scene::Current() != &_scene) return;
    Dispatch();
}

void UISystem::Dispatch() {
    const bool held = Pointer::Held();
    const bool up = Pointer::Up();
    if (!held && !up) return; // a lifted pointer is over nothing
    const PointerEventData data{Pointer::Position(), Pointer::PressPosition()};
    const Ref<SceneObject> hit = Raycast(data.position);
    const Ref<SceneObject> over(HandlerObject(hit.Get()));

    auto hoverOnto = [&](const Ref<SceneObject>& next) {
        if (next == _hovered) return;
        Ref<SceneObject> previous = _hovered;
        _hovered = next;
        Send(previous, PointerEventKind::PointerExit, data);
        Send(next, PointerEventKind::PointerEnter, data);
    };

    if (Pointer::Down()) {
        hoverOnto(over);
        _pressed = over;
        _pressCatcher = hit;
        Send(_pressed, PointerEventKind::PointerDown, data);
    } else if (held) {
        hoverOnto(over);
        if (!_pressed && _pressCatcher && !StillCatches(*_pressCatcher)) PassSwallowedPress(data);
        Send(_pressed, PointerEventKind::PointerDrag, data);
    }
    if (up) {
        Ref<SceneObject> pressed = _pressed;
        _pressed.Reset();
        _pressCatcher.Reset();
        Send(pressed, PointerEventKind::PointerUp, data);
        if (pressed && pressed == over) Send(pressed, PointerEventKind::PointerClick, data);
        hoverOnto({});
    }
}

bool UISystem::StillCatches(const SceneObject& object) const {
    return object.ActiveInHierarchy() && !object.IsDestroying() && CatchesPointer(object);
}

void UISystem::PassSwallowedPress(const PointerEventData& data) {
    // The press lands now, where it landed then, on what lies there today: a floating joystick centres on
    // the finger's first point, so a finger already dragged away steers at once.
    const Ref<SceneObject> hit = Raycast(data.pressPosition);
    _pressCatcher = hit;
    _pressed = Ref<SceneObject>(HandlerObject(hit.Get()));
    Send(_pressed, PointerEventKind::PointerDown, {data.pressPosition, data.pressPosition});
}

// Inactive subtrees are left out; their rectangles are laid out when something looks them up.
void UISystem::Layout(SceneObject& object) {
    if (!object.ActiveSelf() || object.IsDestroying()) return;
    if (auto rect = object.GetComponent<RectTransform>()) rect->Sync();
    for (size_t i = 0; i < object.ChildCount(); ++i)
        Layout(object.Child(i));
}

void UISystem::AfterLateFrame() {
    RectTransform::LayoutPass pass;
    SortCanvases();
    for (Canvas* canvas : _sorted)
        if (canvas->IsRoot()) Layout(canvas->GetSceneObject());
}

// An object's own graphics are added before its children's, so children draw over their parent.
void UISystem::Collect(SceneObject& object, bool screenSpace, std::vector<UIDrawItem>& out) {
    if (!object.ActiveSelf() || object.IsDestroying()) return;
    for (const auto& c : object.Components()) {
        auto* graphic = ComponentCast<Graphic>::From(c.get());
        if (!graphic || !graphic->IsActiveAndEnabled() || graphic->IsDestroying()) continue;
        auto rect = object.GetComponent<RectTransform>();
        if (!rect) continue;
        Rect area = rect->LocalRect();
        if (auto* image = ComponentCast<Image>::From(graphic)) area = image->VisiblePart(area);
        const Vector2 max = area.Max();
        const Transform& t = object.GetTransform();
        UIDrawItem item;
        item.graphic = graphic;
        // Bottom-left, top-left, top-right, bottom-right. The frame collection relies on this
        // order: 0 and 2 are opposite corners, 0 to 3 is the width and 0 to 1 the height.
        item.corners = {t.TransformPoint({area.min.x, area.min.y, 0}),
                        t.TransformPoint({area.min.x, max.y, 0}), t.TransformPoint({max.x, max.y, 0}),
                        t.TransformPoint({max.x, area.min.y, 0})};
        item.color = graphic->DrawColor();
        item.screenSpace = screenSpace;
        // The length of one local unit along y after the whole parent chain; the subtraction
        // cancels the position. Nested scales of 2 and 0.25 give 0.5.
        item.scale = glm::length(t.TransformPoint({0, 1, 0}) - t.TransformPoint({0, 0, 0}));
        out.push_back(item);
    }
    for (size_t i = 0; i < object.ChildCount(); ++i)
        Collect(object.Child(i), screenSpace, out);
}

// The items point straight at the graphics, so the list must be used before any of them can be
// destroyed.
void UISystem::BuildDrawList(std::vector<UIDrawItem>& out) {
    out.clear();
    RectTransform::LayoutPass pass;
    SortCanvases();
    for (Canvas* canvas : _sorted) {
        // A nested canvas is walked as part of its root's tree, in child order.
        if (!canvas->IsRoot()) continue;
        canvas->Apply();
        Collect(canvas->GetSceneObject(), canvas->mode == CanvasMode::Screen, out);
    }
}

void UISystem::Collect(RenderFrame& frame) {
    BuildDrawList(_drawList);
    int order = 0;
    for (const UIDrawItem& item : _drawList) {
        // Quads and texts go into separate lists, and this shared number keeps their relative
        // order: panel, label, icon become quad 1, text 2, quad 3. Skipped empty texts leave gaps,
        // which do no harm to the order.
        ++order;
        if (auto* text = ComponentCast<Text>::From(item.graphic)) {
            if (text->text.empty()) continue;
            if (!item.screenSpace) {
                WorldText piece;
                piece.text = text->text;
                piece.corners = item.corners;
                // In canvas units: the world size undone by the chain's scale.
                const float scale = item.scale > 0 ? item.scale : 1.0f;
                // A width of 50 at scale 0.5 gives 100 canvas units, the same units as fontSize. A
                // scale of 0 is replaced by 1 to avoid dividing by zero.
                piece.size = Vector2(glm::length(item.corners[3] - item.corners[0]),
                                     glm::length(item.corners[1] - item.corners[0])) /
                             scale;
                piece.fontSize = text->fontSize;
                piece.color = item.color;
                frame.worldTexts.push_back(piece);
                continue;
            }
            ScreenText piece;
            piece.text = text->text;
            // Taking min and max of opposite corners keeps min below max when a negative scale
            // mirrors the rectangle.
            piece.min = Vector2(glm::min(item.corners[0], item.corners[2]));
            piece.max = Vector2(glm::max(item.corners[0], item.corners[2]));
            // Screen text is measured in pixels: size 36 at scale 0.5 becomes 18.
            piece.fontSize = text->fontSize * item.scale;
            piece.color = item.color;
            piece.order = order;
            frame.texts.push_back(piece);
            continue;
        }
        std::string_view sprite;
        // The whole picture by default; a filled image at 0.25 stops at a quarter of its width. A
        // graphic that is neither text nor image keeps this range and gets a quad without a sprite
        // name.
        Vector2 uvMax{1.0f, 1.0f};
        if (auto* image = ComponentCast<Image>::From(item.graphic)) {
            sprite = image->sprite;
            // The visible part of a filled image shows the same part of its picture, not all of it squeezed.
            if (image->type == ImageType::Filled) uvMax.x = image->FillAmount();
        }
        if (item.screenSpace) {
            ScreenQuad quad;
            for (size_t i = 0; i < 4; ++i)
                quad.corners[i] = Vector2(item.corners[i]);
            quad.color = item.color;
            quad.sprite = sprite;
            quad.uvMax = uvMax;
            quad.order = order;
            frame.quads.push_back(quad);
        } else {
            WorldQuad quad;
            quad.corners = item.corners;
            quad.color = item.color;
            quad.sprite = sprite;
            quad.uvMax = uvMax;
            frame.worldQuads.push_back(quad);
        }
    }
}

} // namespace Engine
