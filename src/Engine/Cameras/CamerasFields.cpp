// Authored fields of the Cameras types that have no source file of their own.
#include "Engine/Cameras/CameraBlend.h"
#include "Engine/Cameras/CameraLens.h"
#include "Engine/Content/Fields.h"

namespace Engine {

void CameraLens::RegisterFields(Fields<CameraLens>& fields) {
    fields.Field("fieldOfView", &CameraLens::fieldOfView);
    fields.Field("orthographicSize", &CameraLens::orthographicSize);
    fields.Field("nearClipPlane", &CameraLens::nearClipPlane);
    fields.Field("farClipPlane", &CameraLens::farClipPlane);
}

void CameraBlend::RegisterFields(Fields<CameraBlend>& fields) {
    fields.Field("time", &CameraBlend::time);
}

} // namespace Engine
