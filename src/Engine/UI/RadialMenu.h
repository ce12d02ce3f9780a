// A radial menu: a wheel of buttons around a centre, opened under a held finger. While it is open the
// finger points at a button by its angle from the centre (nothing inside the dead radius); lifting the
// finger chooses the button under it, which calls that button's callback with its key, and closes the
// wheel. Its transitions run on unscaled time, so a game slowed down while the wheel is open does not
// slow the wheel.
//
// Buttons sit in slots, evenly spaced around the circle: slot 0 at startAngle, the next ones clockwise.
// A free slot keeps its place but shows nothing and cannot be entered. Menus register under their name on
// creation and are found by it. A button shows its name, and its own text (an ammunition count) below
// the name when it has one that differs.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Types.h"
#include "Engine/Tween/Easing.h"

namespace Engine {

template <class T> class Fields;

class Image;
class RadialButtonInfo;
class SceneObject;
class Text;

class RadialMenu : public Component {
public:
    // Authored fields, for the content loader.
    static void RegisterFields(Fields<RadialMenu>& fields);

    // The name it registers under; the scene object's name when empty.
    std::string menuName;
    // Canvas units: from the centre to the buttons' centres, each button's size, and the radius around the
    // centre that points at nothing.
    float radius = 300.0f;
    Vector2 buttonSize{180.0f, 180.0f};
    float deadRadius = 80.0f;
    // Degrees counter-clockwise from screen right of slot 0 (90: at the top).
    float startAngle = 90.0f;
    // Free slots made on creation, so a wheel can be laid out for a known number of buttons.
    int slotCount = 0;
    // Unscaled seconds.
    float openDuration = 0.2f;
    float closeDuration = 0.15f;
    // The wheel's scale goes 0 -> 1 through openEase and 1 -> 0 through closeEase.
    Ease openEase = Ease::OutBack;
    Ease closeEase = Ease::InQuad;
    // The buttons' look: the face sprite, tinted by state; names and counts are white, grey when disabled.
    std::string buttonSprite = "circle";
    Color normalColor{0.08f, 0.1f, 0.14f, 0.85f};
    Color highlightColor{1.0f, 0.85f, 0.3f, 1.0f};
    Color disabledColor{0.5f, 0.5f, 0.5f, 0.5f};
    Color disabledTextColor{0.85f, 0.85f, 0.85f, 0.75f};

    // Raised by Open at once.
    Event<> OnOpened;
    // Raised when the closing transition has ended (not when the menu is switched off mid-use).
    Event<> OnClosed;
    // The slot index of a button the finger moved onto.
    Event<int> OnButtonEntered;

    // The menu registered under `name`; without one, logs a warning and returns none.
    static Ref<RadialMenu> Find(std::string_view name);

    // Shows `info` on the button at slot `position`: that slot when it is free, otherwise a button added
    // there (the occupant and those after it move one slot on). Registering a record again moves it.
    // `callback` gets the key when the button is chosen; it is skipped once `owner` (if given) is gone.
    void AddButton(const RadialButtonInfo& info, int position, const Object* owner,
                   std::function<void(const std::string&)> callback);

    // Centres the wheel on a world position; under a screen canvas that is a screen point in pixels. On a
    // screen canvas the wheel is moved just enough that every button it shows lies on the canvas (the
    // screen); the point asked for is kept, and the wheel is placed again for it when it opens.
    void SetPosition(const Vector3& worldPosition);
    // Does nothing when already open; otherwise shows the wheel, starts its opening transition and raises
    // OnOpened. Opening while the wheel is closing ends the close first (with its OnClosed).
    void Open();
    // Open or opening; false once closing has begun.
    bool IsOpen() const { return _state == State::Opening || _state == State::Open; }
    // Open, opening or closing: the wheel is on screen.
    bool IsShown() const { return _state != State::Closed; }

    int SlotCount() const { return static_cast<int>(_slots.size()); }
    // The slot the finger points at, -1 for none.
    int HoveredIndex() const { return _hovered; }
    // Read-outs of a slot, for tools and tests; a free or unknown slot reads empty / false.
    const std::string& ButtonKey(int index) const;
    const std::string& ButtonText(int index) const;
    bool ButtonSelectable(int index) const;
    // The wheel's visual root, scaled by the transitions.
    Ref<SceneObject> Wheel() const { return _wheel; }

    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnFrame() override;

private:
    friend class RadialButtonInfo;
    enum class State { Closed, Opening, Open, Closing };
    struct Slot {
        int id = 0;
        bool used = false;
        bool selectable = true;
        std::string key;
        std::string name;
        std::string text;
        Event<const std::string&> chosen;
        Ref<SceneObject> object;
        Ref<Image> face;
        Ref<Image> icon;
        Ref<Text> nameLabel; // the button's name, on top
        Ref<Text> label;     // its own text below the name, when it has one
    };

    // For RadialButtonInfo: false when `button` is not a live slot of this menu.
    bool SetButtonText(int button, const std::string& text);
    bool SetButtonSelectable(int button, bool selectable);

    void BuildWheel();
    Slot& InsertSlot(size_t index);
    Slot* SlotById(int id);
    void Relayout();
    void ShowText(Slot& slot);
    void ApplyLook(int index);
    void Track();
    int SlotAt(Vector2 screenPoint) const;
    // Where slot `index` sits from the centre, in the wheel's units: slot 0 at startAngle, then clockwise.
    Vector2 SlotOffset(size_t index) const;
    // SlotAt, except that the point the wheel was opened for points at nothing until the finger has left
    // it once: on a wheel moved off an edge, a finger lifted where it was does not choose by accident.
    int PointedSlot(Vector2 screenPoint);
    Vector3 KeptOnScreen(const Vector3& centre);
    void Hover(int index);
    void Choose();
    void BeginClose();
    void FinishClose();
    void SetWheelScale(float scale);

    std::vector<Slot> _slots;
    int _nextSlotId = 1;
    Ref<SceneObject> _wheel;
    State _state = State::Closed;
    float _transitionTime = 0; // unscaled seconds into the current transition
    unsigned long _transitionFrame = 0;
    int _hovered = -1;
    bool _fingerSeen = false;      // the finger has been seen down since the wheel opened
    std::optional<Vector3> _asked; // the centre SetPosition was last given, until the wheel opens
    Vector2 _openPoint{0.0f};      // the point the wheel opened for, in screen pixels
    bool _leftOpenPoint = false;   // the finger has been further than the dead radius from it
    std::string _registeredName;
};

} // namespace Engine
