/*
 * Passes changes made through a button record on to the menu slot it is linked to. The link is a
 * menu reference and a slot id, written by RadialMenu::AddButton, and each call looks the slot up
 * afresh. When there is no menu or no used slot with that id, the setters log a warning and do
 * nothing else.
 */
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
    fields.Field("key", &RadialButtonInfo::key);
    fields.Field("id", &RadialButtonInfo::id);
    fields.Field("name", &RadialButtonInfo::name);
    fields.Field("description", &RadialButtonInfo::description);
    fields.Field("icon", &RadialButtonInfo::icon);
    fields.Field("text", &RadialButtonInfo::text);
    fields.Field("selectable", &RadialButtonInfo::selectable);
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
