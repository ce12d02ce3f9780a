// The built-in shapes a mesh asset can name instead of listing its geometry: a unit cube, a sphere of
// diameter 1, a capsule and a cylinder 2 high and 1 across (along Y), a 10 x 10 plane facing up (XZ) and a
// unit quad facing -Z. All centred on the origin, with normals and texture coordinates.
#pragma once

#include "Engine/Render/Mesh.h"

namespace Engine {

class PrimitiveMesh {
public:
    // Replaces the geometry of `mesh` by the shape; None leaves it empty.
    static void Build(PrimitiveType type, Mesh& mesh);
};

} // namespace Engine
