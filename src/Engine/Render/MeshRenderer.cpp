/*
 * Queues one draw per collection, pairing the filter's current mesh with this renderer's material
 * and transform.
 */
#include "Engine/Render/MeshRenderer.h"

#include "Engine/Core/Transform.h"

namespace Engine {

void MeshRenderer::Collect(RenderFrame& frame) const {
    // The lookup result is kept between frames, hence a mutable member in a const method.
    if (!_filter) _filter = GetComponent<MeshFilter>();
    if (!_filter) return;
    const Mesh* mesh = _filter->SharedMesh().get();
    if (!mesh || mesh->TriangleCount() == 0) return;
    MeshDraw draw;
    draw.renderer = this;
    draw.mesh = mesh;
    draw.material = SharedMaterial().get();
    draw.localToWorld = GetTransform().LocalToWorld();
    frame.meshes.push_back(draw);
}

} // namespace Engine
