// The one interface between the engine and whatever puts pixels somewhere. The engine never includes a
// window or GL header; a windowed driver installs its backend on the scene's RenderSystem, and headless
// runs keep the NullRenderBackend.
#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Render/RenderFrame.h"

namespace Engine {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Draws one frame, cameras in list order, each over the world draws, then the screen pieces.
    // Called once per scene frame on the main thread.
    virtual void Render(const RenderFrame& frame) = 0;
    virtual const char* Name() const = 0;

    // Draw calls the last Render issued (0 for a backend that draws nothing).
    virtual int DrawCalls() const { return 0; }
    // The last rendered frame as RGBA bytes, rows from the top, for screenshots. False when the backend
    // keeps no pixels.
    virtual bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
        (void)rgba, (void)width, (void)height;
        return false;
    }
};

} // namespace Engine
