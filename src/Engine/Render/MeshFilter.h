// Holds the mesh that the MeshRenderer on the same object draws: a shared mesh asset, or a mesh of this
// object's own.
#pragma once

#include <memory>

#include "Engine/Core/Component.h"
#include "Engine/Render/Mesh.h"

namespace Engine {

template <class T> class Fields;

class MeshFilter : public Component {
public:
    // Authored fields, for the content loader: "mesh", a mesh asset by name.
    static void RegisterFields(Fields<MeshFilter>& fields);

    // The mesh drawn (the own copy once OwnMesh made one); may be null. Shared meshes are read-only
    // assets.
    const std::shared_ptr<const Mesh>& SharedMesh() const { return _mesh; }
    // Draws `mesh`; a previous own copy is let go. Code that builds geometry at run time keeps its Mesh,
    // hands it in here and goes on editing it.
    void SetSharedMesh(std::shared_ptr<const Mesh> mesh);
    // This object's own mesh: a copy of the shared one made on the first call (an empty mesh when there is
    // none), so editing it leaves other users of the asset alone.
    Mesh& OwnMesh();

private:
    std::shared_ptr<const Mesh> _mesh; // what is drawn; the own copy once there is one
    std::shared_ptr<Mesh> _own;
};

} // namespace Engine
