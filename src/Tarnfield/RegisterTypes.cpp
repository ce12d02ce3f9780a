#include "Tarnfield/RegisterTypes.h"

#include "Engine/Content/ContentRegistry.h"

namespace Tarnfield {

// The game's own classes join this list as they are written.
void RegisterTypes() {}

} // namespace Tarnfield
