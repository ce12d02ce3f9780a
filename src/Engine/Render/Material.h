// How a surface looks: a colour, a texture by name with its tiling, and the shader kind that draws it.
// Materials are assets shared by every renderer that names them; a renderer that wants to change its
// look alone asks for its own copy (Renderer::OwnMaterial). A material asset is assets/<Name>.json of type
// "Engine.Material" with the fields below.
#pragma once

#include <memory>
#include <string>

#include "Engine/Content/Asset.h"
#include "Engine/Math/Types.h"

namespace Engine {

template <class T> class Fields;

class Material : public Asset {
public:
    Material() : Material("Material") {}
    explicit Material(std::string name, std::string shader = "Standard");

    static void RegisterFields(Fields<Material>& fields);

    // A new material with the same values, named "<name> (Instance)".
    std::shared_ptr<Material> Copy() const;

    Color color = Color::White();
    // Tiling and offset of the main texture in texture units (1, 1 shows it once).
    Vector2 mainTextureScale{1.0f, 1.0f};
    Vector2 mainTextureOffset{0.0f, 0.0f};
    // Name of the main texture asset; empty draws the plain colour.
    std::string mainTexture;
    // The kind of shading a backend applies ("Standard", "Unlit", "Transparent", ...).
    std::string shader = "Standard";
};

} // namespace Engine
