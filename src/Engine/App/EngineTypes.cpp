/*
 * Defines RegisterEngineTypes with an empty body, so calling it changes nothing.
 */
#include "Engine/App/EngineTypes.h"

#include "Engine/Content/ContentRegistry.h"

namespace Engine {

void RegisterEngineTypes() {}

} // namespace Engine
