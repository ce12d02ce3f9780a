#include "Brackwater/Utility/AspectRatioFitterVirtualCamera.h"

#include <cmath>

#include "Engine/Core/Scene.h"
#include "Engine/Core/Screen.h"

namespace Brackwater::Utility {

float AspectRatioFitterVirtualCamera::FittingAmount(int width, int height) {
    // A minimised window reports no area; fitting to it would leave an infinite or undefined lens.
    if (width <= 0 || height <= 0) return 0.0f;
    const float ratio = static_cast<float>(height) / static_cast<float>(width);
    const float amount = std::fabs(RefRatio - ratio) / RefDif * Multiplier;
    return ratio > RefRatio ? amount : -amount;
}

void AspectRatioFitterVirtualCamera::OnCreate() {
    _camera = GetComponent<Engine::Camera>();
    // Only the cameras there now: one activated later keeps its authored lens.
    _virtualCameras = GetScene().FindAll<Engine::VirtualCamera>(false);
}

void AspectRatioFitterVirtualCamera::OnFirstFrame() {
    if (!_camera) return;
    const float amount = FittingAmount(Engine::Screen::Width(), Engine::Screen::Height());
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
