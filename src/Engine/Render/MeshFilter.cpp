#include "Engine/Render/MeshFilter.h"

#include "Engine/Content/Fields.h"

namespace Engine {

void MeshFilter::RegisterFields(Fields<MeshFilter>& fields) {
    fields.Property("mesh", &MeshFilter::SetSharedMesh)
        .Help("the mesh asset the renderer on this object draws");
}

void MeshFilter::SetSharedMesh(std::shared_ptr<const Mesh> mesh) {
    _mesh = std::move(mesh);
    _own.reset();
}

Mesh& MeshFilter::OwnMesh() {
    if (!_own) {
        _own = _mesh ? _mesh->Copy() : std::make_shared<Mesh>(Name() + " Mesh");
        // Pointing the drawn mesh at the copy makes later edits through the returned reference
        // visible.
        _mesh = _own;
    }
    return *_own;
}

} // namespace Engine
