#include "Brackwater/Utility/AspectRatioFitterVirtualCamera.h"

#include "Engine/Core/Scene.h"
#include "Engine/Core/Screen.h"

namespace Brackwater::Utility {

void AspectRatioFitterVirtualCamera::OnCreate() {
    _camera = GetComponent<Engine::Camera>();
    // Only the cameras there now: one activated later keeps its authored lens.
    _virtualCameras = GetScene().FindAll<Engine::VirtualCamera>(false);
}

void AspectRatioFitterVirtualCamera::OnFirstFrame() {
    if (_camera) Refit();
}

void AspectRatioFitterVirtualCamera::OnFrame() {
    // Before the mixer, which runs after the late frame: the refitted lens is in this frame's picture.
    if (_camera) Refit();
}

void AspectRatioFitterVirtualCamera::Refit() {
    const float amount = _fit.Follow();
    if (amount == 0.0f) return;
    if (_camera->orthographic) {
        _camera->orthographicSize += amount;
        // The mixer writes the live virtual camera's lens into the camera every frame, so the size fitted
        // above alone would be gone by the next picture.
        for (const auto& camera : _virtualCameras)
            if (camera) camera->lens.orthographicSize += amount;
        return;
    }
    for (const auto& camera : _virtualCameras)
        if (camera) camera->lens.fieldOfView += amount;
}

} // namespace Brackwater::Utility
