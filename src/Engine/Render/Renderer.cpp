#include "Engine/Render/Renderer.h"

#include "Engine/Content/Fields.h"
#include "Engine/Core/Scene.h"
#include "Engine/Render/RenderSystem.h"

namespace Engine {

void Renderer::RegisterFields(Fields<Renderer>& fields) {
    fields.Property("material", &Renderer::SetSharedMaterial).Help("the material asset drawn");
}

void Renderer::SetSharedMaterial(std::shared_ptr<const Material> material) {
    _material = std::move(material);
    // Otherwise OwnMaterial would keep returning a copy that is no longer drawn.
    _own.reset();
}

Material& Renderer::OwnMaterial() {
    if (!_own) {
        if (_prepared && _preparedFrom == _material)
            _own = std::move(_prepared);
        else
            _own = _material ? _material->Copy() : std::make_shared<Material>("Default-Material (Instance)");
        _prepared.reset();
        _preparedFrom.reset();
        _material = _own;
    }
    return *_own;
}

void Renderer::PrepareOwnMaterial() {
    if (_own || (_prepared && _preparedFrom == _material)) return;
    _prepared = _material ? _material->Copy() : std::make_shared<Material>("Default-Material (Instance)");
    _preparedFrom = _material;
}

void Renderer::OnEnable() {
    GetScene().GetSystem<RenderSystem>().Register(*this);
}

void Renderer::OnDisable() {
    if (auto* system = GetScene().FindSystem<RenderSystem>()) system->Unregister(*this);
}

} // namespace Engine
