#include "Engine/UI/RadialButtonInfo.h"

#include <fmt/format.h>

#include "Engine/Content/Fields.h"
#include "Engine/Core/Log.h"
#include "Engine/UI/RadialMenu.h"

namespace Engine {

namespace {
void NotRegistered(const RadialButtonInfo& info, const char* operation) {
    Log::Warning(fmt::format("Radial button \"{}\" is not registered on a radial menu; {} ignored", info.key,
                             operation));
}
} // namespace

void RadialButtonInfo::RegisterFields(Fields<RadialButtonInfo>& fields) {
    fields.Field("key", &RadialButtonInfo::key)
        .Help("what the button stands for, handed to its callback when chosen");
    fields.Field("id", &RadialButtonInfo::id).Help("an id kept with the record; the wheel does not use it");
    fields.Field("name", &RadialButtonInfo::name).Help("the button's name, shown when text is empty");
    fields.Field("description", &RadialButtonInfo::description)
        .Help("a description kept with the record; the wheel does not show it");
    fields.Field("icon", &RadialButtonInfo::icon).Help("the icon's sprite name; empty shows no icon");
    fields.Field("text", &RadialButtonInfo::text)
        .Help("what the button shows when added to a menu; the name when empty");
    fields.Field("selectable", &RadialButtonInfo::selectable)
        .Help("whether the button starts selectable; if not it is drawn disabled");
}

bool RadialButtonInfo::Registered() const {
    // Having a menu is not enough: SlotById skips slots that have been given up.
    return _menu && _menu->SlotById(_button) != nullptr;
}

void RadialButtonInfo::SetText(const std::string& text) const {
    if (!_menu || !_menu->SetButtonText(_button, text)) NotRegistered(*this, "SetText");
}

void RadialButtonInfo::MakeSelectable() const {
    if (!_menu || !_menu->SetButtonSelectable(_button, true)) NotRegistered(*this, "MakeSelectable");
}

void RadialButtonInfo::MakeUnselectable() const {
    if (!_menu || !_menu->SetButtonSelectable(_button, false)) NotRegistered(*this, "MakeUnselectable");
}

} // namespace Engine
