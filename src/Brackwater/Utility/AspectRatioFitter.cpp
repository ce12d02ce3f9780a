/*
 * Adds a signed lens change to the authored field of view or orthographic size, whichever the
 * camera's projection uses. It adds rather than sets, so a second run would apply the change
 * twice.
 */
#include "Brackwater/Utility/AspectRatioFitter.h"

#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Core/Screen.h"

namespace Brackwater::Utility {

float AspectRatioFitter::FittingAmount(int width, int height) {
    // A minimised window reports no area; fitting to it would leave an infinite or undefined lens.
    if (width <= 0 || height <= 0) return 0.0f;
    const float ratio = static_cast<float>(height) / static_cast<float>(width);
    // A 1080 x 2400 screen has a ratio of 2.222, which is 0.444 or 4 steps above the reference,
    // giving +6.4; 1200 x 1600 lies 4 steps below and gives -6.4.
    const float amount = std::fabs(RefRatio - ratio) / RefDif * Multiplier;
    return ratio > RefRatio ? amount : -amount;
}

void AspectRatioFitter::OnCreate() {
    _camera = GetComponent<Engine::Camera>();
}

void AspectRatioFitter::OnFirstFrame() {
    if (!_camera) {
        Engine::Log::Warning("AspectRatioFitter has no Camera on its object to fit", this);
        return;
    }
    const float amount = FittingAmount(Engine::Screen::Width(), Engine::Screen::Height());
    if (_camera->orthographic)
        _camera->orthographicSize += amount;
    else
        _camera->fieldOfView += amount;
}

} // namespace Brackwater::Utility
