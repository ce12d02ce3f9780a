// Draws the mesh of the MeshFilter on the same object with its material, at the object's transform.
#pragma once

#include "Engine/Core/Ref.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/Renderer.h"

namespace Engine {

class MeshRenderer : public Renderer {
public:
    // Nothing is drawn without a filter or with an empty mesh.
    void Collect(RenderFrame& frame) const override;

private:
    mutable Ref<MeshFilter> _filter; // looked up again when missing or destroyed
};

} // namespace Engine
