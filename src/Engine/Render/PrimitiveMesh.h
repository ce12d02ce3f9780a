// The built-in shapes a mesh asset can name instead of listing its geometry: a unit cube, a sphere of
// diameter 1, a capsule and a cylinder 2 high and 1 across (along Y), a 10 x 10 plane facing up (XZ), a
// unit quad facing -Z, and a cone 1 long lying along Z: apex at z = -0.5, base 1 across at z = +0.5, so
// a view cone puts its apex at the eye and scales Z by the range. All centred on the origin, with normals
// and texture coordinates.
#pragma once

#include "Engine/Render/Mesh.h"

namespace Engine {

class PrimitiveMesh {
public:
    // Replaces the geometry of `mesh` by the shape; None leaves it empty.
    static void Build(PrimitiveType type, Mesh& mesh);
};

} // namespace Engine
