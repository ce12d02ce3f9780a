// A source of draws that is not a renderer component (the interface layer's screen pieces). Registered
// with the RenderSystem, it is asked for its part after the components' draws are collected.
#pragma once

#include "Engine/Render/RenderFrame.h"

namespace Engine {

class RenderCollector {
public:
    virtual ~RenderCollector() = default;
    // Appends to `frame`; anything it points at must stay valid until the end of the frame.
    virtual void Collect(RenderFrame& frame) = 0;
};

} // namespace Engine
