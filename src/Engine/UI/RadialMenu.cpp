#include "Engine/UI/RadialMenu.h"

#include "Engine/Content/Fields.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "Engine/Core/ClassWide.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Pointer.h"
#include "Engine/Tween/Easing.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RadialButtonInfo.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"

namespace Engine {

namespace {

// Menus by name, cleared with every new scene.
ClassWide<std::map<std::string, Ref<RadialMenu>, std::less<>>> g_menus;

// Returned by reference for slots without a button, so it has to outlive the call.
const std::string kNoText;

} // namespace

Ref<RadialMenu> RadialMenu::Find(std::string_view name) {
    auto it = g_menus->find(name);
    // An entry can outlast its menu, so the reference is tested as well as the name.
    if (it != g_menus->end() && it->second) return it->second;
    Log::Warning(fmt::format("Radial menu \"{}\" could not be found", name));
    return {};
}

void RadialMenu::OnCreate() {
    // Kept apart from menuName, so OnDestroy removes the right entry even if the field or the
    // object's name changes later.
    _registeredName = menuName.empty() ? GetSceneObject().Name() : menuName;
    auto& menus = *g_menus;
    if (auto it = menus.find(_registeredName); it != menus.end() && it->second && it->second.Get() != this)
        Log::Warning(
            fmt::format("Radial menu \"{}\" was registered twice; the newest one is found", _registeredName),
            this);
    menus[_registeredName] = Ref<RadialMenu>(this);
    BuildWheel();
    // These slots start unused: they take up their share of the circle but stay hidden until
    // AddButton fills them.
    for (int i = 0; i < slotCount; ++i)
        InsertSlot(_slots.size());
    Relayout();
}

void RadialMenu::OnDisable() {
    // Switched off mid-use (or torn down with the scene): hidden at once, without the closed notification,
    // since its listeners may already be gone.
    _state = State::Closed;
    _hovered = -1;
    if (_wheel) _wheel->SetActive(false);
}

void RadialMenu::OnDestroy() {
    auto& menus = *g_menus;
    // The entry goes only if it is still this menu's; a later menu registered under the same name
    // keeps its place.
    if (auto it = menus.find(_registeredName); it != menus.end() && it->second.Identity() == this)
        menus.erase(it);
}

void RadialMenu::BuildWheel() {
    if (!GetComponent<RectTransform>())
        GetSceneObject().AddComponent<RectTransform>().sizeDelta = Vector2(0.0f);
    SceneObject& wheel = GetScene().CreateObject("Wheel", &GetTransform());
    auto& rect = wheel.AddComponent<RectTransform>();
    rect.sizeDelta = Vector2(0.0f);
    rect.SetAnchoredPosition(Vector2(0.0f));
    wheel.SetActive(false);
    _wheel = wheel;
}

// Builds the objects of one empty slot and inserts it at `index`, which must not exceed the slot
// count. The wheel must exist already. The returned reference, like any other into _slots, is good
// only until the next insertion.
RadialMenu::Slot& RadialMenu::InsertSlot(size_t index) {
    Slot slot;
    slot.id = _nextSlotId++;
    SceneObject& object = GetScene().CreateObject(fmt::format("Button {}", slot.id), &_wheel->GetTransform());
    object.AddComponent<RectTransform>().sizeDelta = buttonSize;
    auto& face = object.AddComponent<Image>();
    face.sprite = buttonSprite;
    face.raycastTarget = false; // the wheel reads the finger itself; it must not catch the dispatch
    SceneObject& iconObject = GetScene().CreateObject("Icon", &object.GetTransform());
    iconObject.AddComponent<RectTransform>().sizeDelta = buttonSize * 0.6f;
    auto& icon = iconObject.AddComponent<Image>();
    icon.raycastTarget = false;
    auto addText = [&](const char* name) -> Text& {
        SceneObject& textObject = GetScene().CreateObject(name, &object.GetTransform());
        // Zero size beyond the anchors: ShowText sets the anchors, and they alone decide the area
        // the text covers.
        textObject.AddComponent<RectTransform>().sizeDelta = Vector2(0.0f);
        auto& text = textObject.AddComponent<Text>();
        text.raycastTarget = false;
        return text;
    };
    Text& nameLabel = addText("Name");
    Text& label = addText("Label");
    slot.nameLabel = nameLabel;
    slot.object = object;
    slot.face = face;
    slot.icon = icon;
    slot.label = label;
    // Hidden until Relayout finds the slot in use.
    object.SetActive(false);
    _slots.insert(_slots.begin() + static_cast<std::ptrdiff_t>(index), std::move(slot));
    // Sibling order follows slot order, so drawing order matches the wheel.
    for (size_t i = 0; i < _slots.size(); ++i)
        if (_slots[i].object) _slots[i].object->GetTransform().SetSiblingIndex(static_cast<int>(i));
    return _slots[index];
}

RadialMenu::Slot* RadialMenu::SlotById(int id) {
    for (Slot& slot : _slots)
        if (slot.id == id && slot.used) return &slot;
    return nullptr;
}

// Puts the record's button at `position`, filling a free slot there or inserting a new one and
// pushing later buttons on. Missing slots before it are created empty: position 5 on a menu of two
// adds slots 2, 3 and 4, then the button's own, six in all. The gaps widen the spacing but show
// nothing.
void RadialMenu::AddButton(const RadialButtonInfo& info, int position, const Object* owner,
                           std::function<void(const std::string&)> callback) {
    if (position < 0) {
        Log::Warning(fmt::format("Radial button \"{}\" given position {}; placed at 0", info.key, position),
                     this);
        position = 0;
    }
    // A record registered here before gives up its old slot.
    if (info._menu.Get() == this)
        if (Slot* old = SlotById(info._button)) {
            // Freed before the search below, so registering again at the same position reuses the
            // slot instead of inserting a second one. Elsewhere the old slot stays as a hidden
            // gap.
            old->used = false;
            old->chosen.Clear();
        }
    const size_t index = static_cast<size_t>(position);
    while (_slots.size() < index)
        InsertSlot(_slots.size());
    // Taken only after the loop above, since each insertion may move the slots.
    Slot& slot = index < _slots.size() && !_slots[index].used ? _slots[index] : InsertSlot(index);
    slot.used = true;
    slot.selectable = info.selectable;
    slot.key = info.key;
    slot.name = info.name;
    slot.text = info.text.empty() ? info.name : info.text;
    // A reused slot must not keep the callback of its previous button.
    slot.chosen.Clear();
    if (callback) slot.chosen.Subscribe(owner, std::move(callback));
    ShowText(slot);
    if (slot.icon) {
        slot.icon->sprite = info.icon;
        // A button without an icon shows its text alone, not an empty plate.
        slot.icon->GetSceneObject().SetActive(!info.icon.empty());
    }
    // The link is mutable, so it can be written through the const record.
    info._menu = Ref<RadialMenu>(this);
    info._button = slot.id;
    if (_hovered >= 0) Hover(-1); // indices may have moved under the finger
    Relayout();
}

bool RadialMenu::SetButtonText(int button, const std::string& text) {
    Slot* slot = SlotById(button);
    if (!slot) return false;
    slot->text = text;
    ShowText(*slot);
    return true;
}

bool RadialMenu::SetButtonSelectable(int button, bool selectable) {
    Slot* slot = SlotById(button);
    if (!slot) return false;
    slot->selectable = selectable;
    const int index = static_cast<int>(slot - _slots.data());
    // Cleared without Hover, because ApplyLook below repaints this same slot anyway.
    if (!selectable && _hovered == index) _hovered = -1;
    ApplyLook(index);
    return true;
}

// The reference points into the slot, so copy the text before adding buttons.
const std::string& RadialMenu::ButtonKey(int index) const {
    if (index < 0 || index >= SlotCount() || !_slots[static_cast<size_t>(index)].used) return kNoText;
    return _slots[static_cast<size_t>(index)].key;
}

const std::string& RadialMenu::ButtonText(int index) const {
    if (index < 0 || index >= SlotCount() || !_slots[static_cast<size_t>(index)].used) return kNoText;
    return _slots[static_cast<size_t>(index)].text;
}

bool RadialMenu::ButtonSelectable(int index) const {
    if (index < 0 || index >= SlotCount()) return false;
    const Slot& slot = _slots[static_cast<size_t>(index)];
    return slot.used && slot.selectable;
}

Vector2 RadialMenu::SlotOffset(size_t index) const {
    const float angle =
        glm::radians(startAngle - 360.0f * static_cast<float>(index) / static_cast<float>(_slots.size()));
    return radius * Vector2(std::cos(angle), std::sin(angle));
}

void RadialMenu::Relayout() {
    const size_t n = _slots.size();
    for (size_t i = 0; i < n; ++i) {
        Slot& slot = _slots[i];
        if (!slot.object) continue;
        auto rect = slot.object->GetComponent<RectTransform>();
        rect->sizeDelta = buttonSize;
        rect->SetAnchoredPosition(SlotOffset(i));
        slot.object->SetActive(slot.used);
        ApplyLook(static_cast<int>(i));
    }
}

void RadialMenu::ShowText(Slot& slot) {
    // A text of its own (a weapon's ammunition) goes under the name, larger; without one the name fills the
    // button. Sizes follow the button so a larger wheel stays readable.
    const bool twoLines = !slot.text.empty() && slot.text != slot.name;
    if (slot.nameLabel) {
        slot.nameLabel->text = slot.name.empty() ? slot.text : slot.name;
        slot.nameLabel->fontSize = 0.17f * buttonSize.y;
        if (auto rect = slot.nameLabel->GetComponent<RectTransform>())
            rect->SetAnchors(Vector2(0.0f, twoLines ? 0.5f : 0.0f), Vector2(1.0f));
    }
    if (slot.label) {
        slot.label->text = twoLines ? slot.text : std::string();
        slot.label->fontSize = 0.22f * buttonSize.y;
        if (auto rect = slot.label->GetComponent<RectTransform>())
            rect->SetAnchors(Vector2(0.0f), Vector2(1.0f, 0.5f));
    }
}

// Being unselectable outranks being hovered. The index is not checked, so callers pass a valid
// one.
void RadialMenu::ApplyLook(int index) {
    Slot& slot = _slots[static_cast<size_t>(index)];
    const Color face = !slot.selectable ? disabledColor : index == _hovered ? highlightColor : normalColor;
    const Color content = slot.selectable ? Color::White() : disabledTextColor;
    if (slot.face) slot.face->SetTint(face);
    if (slot.icon) slot.icon->SetTint(content);
    if (slot.nameLabel) slot.nameLabel->SetTint(content);
    if (slot.label) slot.label->SetTint(content);
}

void RadialMenu::SetPosition(const Vector3& worldPosition) {
    // Lay out the chain first: a canvas that has not yet seen a new screen size would misplace the point.
    if (auto rect = GetComponent<RectTransform>()) rect->Sync();
    _asked = worldPosition;
    GetTransform().SetPosition(KeptOnScreen(worldPosition));
}

Vector3 RadialMenu::KeptOnScreen(const Vector3& centre) {
    // Only a wheel on a screen canvas has a screen to keep to.
    Ref<Canvas> canvas = GetComponent<RectTransform>() ? GetComponent<RectTransform>()->GetCanvas() : nullptr;
    while (canvas && !canvas->IsRoot())
        canvas = canvas->GetSceneObject().ParentObject()->GetComponentInParent<Canvas>(true);
    if (!canvas || !canvas->IsRootScreenCanvas()) return centre;
    canvas->Apply();
    const std::array<Vector3, 4> corners = canvas->Rect().WorldCorners();
    const Vector2 screenMin(glm::min(corners[0], corners[2]));
    const Vector2 screenMax(glm::max(corners[0], corners[2]));
    // The box of the buttons shown, at full size, around the centre.
    bool any = false;
    Vector2 low(0.0f), high(0.0f);
    const size_t n = _slots.size();
    for (size_t i = 0; i < n; ++i) {
        if (!_slots[i].used) continue;
        const Vector2 at = SlotOffset(i);
        low = any ? glm::min(low, at - buttonSize * 0.5f) : at - buttonSize * 0.5f;
        high = any ? glm::max(high, at + buttonSize * 0.5f) : at + buttonSize * 0.5f;
        any = true;
    }
    if (!any) return centre;
    const float pixelsPerUnit = std::abs(GetTransform().LossyScale().x);
    low *= pixelsPerUnit;
    high *= pixelsPerUnit;
    Vector3 kept = centre;
    for (int axis = 0; axis < 2; ++axis) {
        const float least = screenMin[axis] - low[axis];
        const float most = screenMax[axis] - high[axis];
        // A wheel larger than the screen is centred on it: both sides lose the same.
        kept[axis] = least > most ? 0.5f * (least + most) : std::clamp(centre[axis], least, most);
    }
    return kept;
}

void RadialMenu::SetWheelScale(float scale) {
    if (_wheel) _wheel->GetTransform().SetLocalScale(Vector3(scale, scale, 1.0f));
}

void RadialMenu::Open() {
    if (IsOpen()) return;
    if (_state == State::Closing) FinishClose();
    _state = State::Opening;
    _transitionTime = 0;
    _transitionFrame = Time::FrameCount();
    _hovered = -1;
    _fingerSeen = Pointer::Held();
    Relayout();
    // The buttons shown are known now: the wheel moves off the edges just enough to show them all. The
    // finger then rests off the centre, so its point counts as dead until it has moved away from it.
    const Vector3 asked = _asked.value_or(GetTransform().Position());
    _asked.reset();
    GetTransform().SetPosition(KeptOnScreen(asked));
    _openPoint = Vector2(asked);
    _leftOpenPoint = false;
    if (_wheel) _wheel->SetActive(true);
    SetWheelScale(openDuration > 0 ? 0.0f : 1.0f);
    OnOpened.Raise();
}

// Picks a slot by direction alone beyond the dead radius, so a finger far outside the ring still
// selects. Gives -1 in the dead centre and over empty or unselectable slots.
int RadialMenu::SlotAt(Vector2 screenPoint) const {
    const size_t n = _slots.size();
    if (n == 0) return -1;
    const Vector3 centre = GetTransform().Position();
    const Vector2 offset = screenPoint - Vector2(centre.x, centre.y);
    const float pixelsPerUnit = std::abs(GetTransform().LossyScale().x);
    // deadRadius is in canvas units and the offset in pixels, hence the scale.
    if (glm::length(offset) < deadRadius * pixelsPerUnit) return -1;
    const float angle = glm::degrees(std::atan2(offset.y, offset.x));
    const float step = 360.0f / static_cast<float>(n);
    // The half step centres each sector on its button. With startAngle 90 and four slots, a finger
    // straight right has angle 0: 90 - 0 + 45 = 135, and 135 / 90 truncates to slot 1, the one
    // laid out on the right.
    const float clockwiseFromFirst = Math::NormalizeAngle(startAngle - angle + step * 0.5f);
    // The remainder brings a quotient that rounds up to n back to slot 0.
    const size_t index = static_cast<size_t>(clockwiseFromFirst / step) % n;
    const Slot& slot = _slots[index];
    return slot.used && slot.selectable ? static_cast<int>(index) : -1;
}

void RadialMenu::Hover(int index) {
    if (index == _hovered) return;
    const int previous = _hovered;
    // Set before the repaints, because ApplyLook compares against _hovered to choose the
    // highlight.
    _hovered = index;
    if (previous >= 0 && previous < SlotCount()) ApplyLook(previous);
    if (index >= 0) {
        ApplyLook(index);
        // Raised on entering a button only; moving to empty space just removes the highlight.
        OnButtonEntered.Raise(index);
    }
}

int RadialMenu::PointedSlot(Vector2 screenPoint) {
    if (!_leftOpenPoint) {
        const float pixelsPerUnit = std::abs(GetTransform().LossyScale().x);
        if (glm::length(screenPoint - _openPoint) < deadRadius * pixelsPerUnit) return -1;
        _leftOpenPoint = true;
    }
    return SlotAt(screenPoint);
}

void RadialMenu::Track() {
    if (auto rect = GetComponent<RectTransform>()) rect->Sync(); // the centre after any screen change
    if (Pointer::Held()) {
        _fingerSeen = true;
        Hover(PointedSlot(Pointer::Position()));
        return;
    }
    if (!_fingerSeen) return; // opened without a finger down: wait for one
    // Lifted: the button under the lift point is chosen.
    const int chosen = PointedSlot(Pointer::Position());
    Hover(-1);
    BeginClose();
    if (chosen >= 0) {
        Slot& slot = _slots[static_cast<size_t>(chosen)];
        const std::string key = slot.key;
        Event<const std::string&> callback = slot.chosen; // the callback may re-register buttons
        callback.Raise(key);
    }
}

void RadialMenu::BeginClose() {
    _state = State::Closing;
    _transitionTime = 0;
    // Stamped so OnFrame does not add the current frame's time to the new transition.
    _transitionFrame = Time::FrameCount();
}

void RadialMenu::FinishClose() {
    // The state is settled before the event, so a listener sees a closed menu and may open it
    // again.
    _state = State::Closed;
    _hovered = -1;
    if (_wheel) _wheel->SetActive(false);
    OnClosed.Raise();
}

void RadialMenu::OnFrame() {
    if (_state == State::Closed) return;
    // The frame that started a transition has already spent its time; count from the next one.
    if (Time::FrameCount() != _transitionFrame) _transitionTime += Time::UnscaledDeltaTime();
    if (_state == State::Opening) {
        // With openDuration 0.2, after 0.05 seconds t is 0.25; a zero duration jumps straight to 1
        // instead of dividing by zero.
        const float t = openDuration > 0 ? std::min(_transitionTime / openDuration, 1.0f) : 1.0f;
        SetWheelScale(Easing::Evaluate(openEase, t));
        if (t >= 1.0f) _state = State::Open;
    }
    if (IsOpen()) {
        // Also reached in the frame that completes the opening. If the lift is seen here, closing
        // begins and its first step waits for the next frame.
        Track();
        return;
    }
    const float t = closeDuration > 0 ? std::min(_transitionTime / closeDuration, 1.0f) : 1.0f;
    // The ease is run downwards: a value of 0.25 leaves the wheel at 0.75 of its size, and
    // FinishClose hides it once t reaches 1.
    SetWheelScale(1.0f - Easing::Evaluate(closeEase, t));
    if (t >= 1.0f) FinishClose();
}

void RadialMenu::RegisterFields(Fields<RadialMenu>& fields) {
    fields.Field("menuName", &RadialMenu::menuName)
        .Help("the name the menu registers under; the scene object's name when empty");
    fields.Field("radius", &RadialMenu::radius).Help("canvas units from the centre to the buttons' centres");
    fields.Field("buttonSize", &RadialMenu::buttonSize).Help("each button's size, canvas units");
    fields.Field("deadRadius", &RadialMenu::deadRadius)
        .Help("the radius around the centre that points at no button, canvas units");
    fields.Field("startAngle", &RadialMenu::startAngle)
        .Help("degrees counter-clockwise from screen right of slot 0 (90: at the top)");
    // Each slot is built on creation.
    fields.Field("slotCount", &RadialMenu::slotCount)
        .Range(0, 32)
        .Help("free slots made on creation, for a known number of buttons");
    fields.Field("openDuration", &RadialMenu::openDuration).Help("unscaled seconds the wheel takes to open");
    fields.Field("closeDuration", &RadialMenu::closeDuration)
        .Help("unscaled seconds the wheel takes to close");
    fields.Field("buttonSprite", &RadialMenu::buttonSprite).Help("the buttons' face sprite, tinted by state");
    fields.Field("normalColor", &RadialMenu::normalColor).Help("the face tint of a button not pointed at");
    fields.Field("highlightColor", &RadialMenu::highlightColor)
        .Help("the face tint of the button pointed at");
    fields.Field("disabledColor", &RadialMenu::disabledColor).Help("the face tint of an unselectable button");
    fields.Field("disabledTextColor", &RadialMenu::disabledTextColor)
        .Help("the text colour of an unselectable button");
}

} // namespace Engine
