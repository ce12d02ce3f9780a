#include "Engine/Render/Material.h"

namespace Engine {

Material::Material(std::string name, std::string shader_) : shader(std::move(shader_)) {
    SetName(std::move(name));
}

std::shared_ptr<Material> Material::Copy() const {
    auto copy = std::make_shared<Material>(Name() + " (Instance)", shader);
    copy->color = color;
    copy->mainTextureScale = mainTextureScale;
    copy->mainTextureOffset = mainTextureOffset;
    copy->mainTexture = mainTexture;
    return copy;
}

} // namespace Engine
