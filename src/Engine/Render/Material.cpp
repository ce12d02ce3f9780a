#include "Engine/Render/Material.h"

#include "Engine/Content/Fields.h"

namespace Engine {

Material::Material(std::string name, std::string shader_) : shader(std::move(shader_)) {
    SetName(std::move(name));
}

void Material::RegisterFields(Fields<Material>& fields) {
    fields.Field("color", &Material::color).Help("the surface colour");
    fields.Field("mainTexture", &Material::mainTexture)
        .Help("the main texture asset's name; empty draws the plain colour");
    fields.Field("mainTextureScale", &Material::mainTextureScale)
        .Help("tiling of the main texture (1, 1 shows it once)");
    fields.Field("mainTextureOffset", &Material::mainTextureOffset)
        .Help("offset of the main texture, in texture units");
    fields.Field("shader", &Material::shader)
        .Help("the shader kind: Standard, Unlit, Transparent or Particles");
}

std::shared_ptr<Material> Material::Copy() const {
    // The constructor takes the name and shader; the rest is assigned one by one, so a field added
    // to the class must be added here too.
    auto copy = std::make_shared<Material>(Name() + " (Instance)", shader);
    copy->color = color;
    copy->mainTextureScale = mainTextureScale;
    copy->mainTextureOffset = mainTextureOffset;
    copy->mainTexture = mainTexture;
    return copy;
}

} // namespace Engine
