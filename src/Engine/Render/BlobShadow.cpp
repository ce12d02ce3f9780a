#include "Engine/Render/BlobShadow.h"

#include "Engine/Content/Fields.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/RenderSystem.h"

namespace Engine {

void BlobShadow::RegisterFields(Fields<BlobShadow>& fields) {
    fields.Field("radius", &BlobShadow::radius)
        .Range(0, 100)
        .Help("metres from the centre to where the shadow disc has faded to nothing");
    fields.Field("opacity", &BlobShadow::opacity).Range(0, 1).Help("darkness at the centre, 0..1");
    fields.Field("groundOffset", &BlobShadow::groundOffset)
        .Range(-10, 10)
        .Help("lifts the disc above the object's position so it does not flicker into the ground");
}

ShadowDraw BlobShadow::Draw() const {
    ShadowDraw draw;
    draw.center = GetTransform().Position() + Vector3(0.0f, groundOffset, 0.0f);
    draw.radius = radius;
    draw.opacity = opacity;
    return draw;
}

void BlobShadow::OnEnable() {
    GetScene().GetSystem<RenderSystem>().Register(*this);
}

void BlobShadow::OnDisable() {
    // Does nothing when the lookup finds no render system.
    if (auto* system = GetScene().FindSystem<RenderSystem>()) system->Unregister(*this);
}

} // namespace Engine
