// The description of one button of a radial menu: its key text (what the button stands for, handed to
// its callback when chosen), an id, a name, a description, an icon name, and how the button starts: its
// text (the name when empty) and whether it is selectable. An authored record (a weapon's wheel entry).
// Registering the record on a menu links it to its button; from then on SetText, MakeSelectable and
// MakeUnselectable act on that button. Before that they log a warning and change nothing.
#pragma once

#include <string>

#include "Engine/Core/Ref.h"

namespace Engine {

class RadialMenu;
template <class T> class Fields;

class RadialButtonInfo {
public:
    // Authored fields, for the content loader.
    static void RegisterFields(Fields<RadialButtonInfo>& fields);

    std::string key;
    int id = 0;
    std::string name;
    std::string description;
    std::string icon;
    // What the button shows when added to a menu; the name when empty.
    std::string text;
    bool selectable = true;

    // The text drawn on the button.
    void SetText(const std::string& text) const;
    // An unselectable button is drawn in the disabled style and cannot be entered or chosen.
    void MakeSelectable() const;
    void MakeUnselectable() const;
    bool Registered() const;

private:
    friend class RadialMenu;
    // The link is bookkeeping, not part of the record's value: registration sets it even on a record held
    // by a shared, read-only settings asset. A copy of the record acts on the same button.
    mutable Ref<RadialMenu> _menu;
    mutable int _button = -1; // the button's id inside that menu
};

} // namespace Engine
