// Registers the engine's own components and assets (colliders, cameras, renderers, screen UI) with the
// content loader, so content files can name them; called once at start-up.
#pragma once

namespace Engine {

void RegisterEngineTypes();

} // namespace Engine
