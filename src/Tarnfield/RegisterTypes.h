// Registers the game's components and settings assets with the content loader; called once at start-up.
#pragma once

namespace Tarnfield {

void RegisterTypes();

} // namespace Tarnfield
