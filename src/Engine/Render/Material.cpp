/*
 * Sets up a material's values, binds them to their content field names and duplicates them for a
 * renderer that wants its own look.
 */
#include "Engine/Render/Material.h"

#include "Engine/Content/Fields.h"

namespace Engine {

Material::Material(std::string name, std::string shader_) : shader(std::move(shader_)) {
    SetName(std::move(name));
}

void Material::RegisterFields(Fields<Material>& fields) {
    fields.Field("color", &Material::color);
    fields.Field("mainTexture", &Material::mainTexture);
    fields.Field("mainTextureScale", &Material::mainTextureScale);
    fields.Field("mainTextureOffset", &Material::mainTextureOffset);
    fields.Field("shader", &Material::shader);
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
