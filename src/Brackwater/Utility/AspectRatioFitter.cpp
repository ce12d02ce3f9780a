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

float AspectRatioFitter::Fit::Follow() {
    const int w = Engine::Screen::Width(), h = Engine::Screen::Height();
    // A minimised window has no area: the fit for the last real size stays until it comes back.
    if ((w == width && h == height) || w <= 0 || h <= 0) return 0.0f;
    width = w;
    height = h;
    const float amount = FittingAmount(w, h);
    const float change = amount - applied;
    applied = amount;
    return change;
}

void AspectRatioFitter::OnCreate() {
    _camera = GetComponent<Engine::Camera>();
}

void AspectRatioFitter::OnFirstFrame() {
    if (!_camera) {
        Engine::Log::Warning("AspectRatioFitter has no Camera on its object to fit", this);
        return;
    }
    Refit();
}

void AspectRatioFitter::OnFrame() {
    if (_camera) Refit();
}

void AspectRatioFitter::Refit() {
    const float change = _fit.Follow();
    if (change == 0.0f) return;
    if (_camera->orthographic)
        _camera->orthographicSize += change;
    else
        _camera->fieldOfView += change;
}

} // namespace Brackwater::Utility
