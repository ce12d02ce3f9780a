// The one interface between the engine and whatever puts pixels somewhere. The engine never includes a
// window or GL header; a windowed driver installs its backend on the scene's RenderSystem, and headless
// runs keep the NullRenderBackend.
#pragma once

#include "Engine/Render/RenderFrame.h"

namespace Engine {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Draws one frame, cameras in list order, each over the world draws, then the screen pieces.
    // Called once per scene frame on the main thread.
    virtual void Render(const RenderFrame& frame) = 0;
    virtual const char* Name() const = 0;
};

} // namespace Engine
