// Authored fields of the Cameras types that have no source file of their own.
#include "Engine/Cameras/CameraBlend.h"
#include "Engine/Cameras/CameraLens.h"
#include "Engine/Content/Fields.h"

namespace Engine {

void CameraLens::RegisterFields(Fields<CameraLens>& fields) {
    fields.Field("fieldOfView", &CameraLens::fieldOfView).Help("vertical field of view, degrees");
    fields.Field("orthographicSize", &CameraLens::orthographicSize)
        .Help("half the view height when orthographic, world units");
    fields.Field("nearClipPlane", &CameraLens::nearClipPlane).Help("nearest distance drawn, world units");
    fields.Field("farClipPlane", &CameraLens::farClipPlane).Help("farthest distance drawn, world units");
}

void CameraBlend::RegisterFields(Fields<CameraBlend>& fields) {
    fields.Field("time", &CameraBlend::time).Help("seconds the blend takes");
}

} // namespace Engine
