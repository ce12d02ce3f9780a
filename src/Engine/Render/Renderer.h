// The base of the components that draw a surface (meshes, lines): it holds the material and registers the
// component with the scene's RenderSystem while it is active and enabled.
#pragma once

#include <memory>

#include "Engine/Core/Component.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/RenderFrame.h"

namespace Engine {

template <class T> class Fields;

class Renderer : public Component {
public:
    // Authored fields, for the content loader: "material", a material asset by name. A renderer that
    // declares no fields of its own (MeshRenderer) has these.
    static void RegisterFields(Fields<Renderer>& fields);

    // The material drawn: the shared asset, or this renderer's own copy once OwnMaterial made one.
    // Shared materials are read-only assets; only an own copy is changed.
    const std::shared_ptr<const Material>& SharedMaterial() const { return _material; }
    // Draws with `material` (shared, not copied); a previous own copy is let go.
    void SetSharedMaterial(std::shared_ptr<const Material> material);

    // This renderer's own material: made on the first call as a copy of the shared one (a plain white
    // material when there is none) and returned again by later calls, so changing it changes this
    // renderer only. The copy lives as long as the renderer uses it.
    Material& OwnMaterial();
    bool HasOwnMaterial() const { return _own != nullptr; }
    // Makes now the copy a later first OwnMaterial hands out while the shared material is still the one
    // drawn now, so that the call itself allocates nothing (a death's fade mid-level, say). Until then the
    // shared material is drawn.
    void PrepareOwnMaterial();

    // Adds this renderer's draws to the frame; called only while active and enabled.
    virtual void Collect(RenderFrame& frame) const = 0;

    // Subclasses that override these call the base, which keeps the draw registration.
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<const Material> _material; // what is drawn; the own copy once there is one
    std::shared_ptr<Material> _own;
    // The prepared copy and the shared material it was made from.
    std::shared_ptr<Material> _prepared;
    std::shared_ptr<const Material> _preparedFrom;
};

} // namespace Engine
