// Fits the camera it sits on to the screen on the first frame and again whenever the screen's size changes
// (a resized window, a turned phone): screens taller than the 16:9 portrait reference see more (a wider
// field of view or a larger orthographic size), wider ones see less. A refit replaces the change made for
// the old size, so the lens is always the authored one plus the change for the current size, whatever
// else has moved it meanwhile.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Render/Camera.h"

namespace Brackwater::Utility {

class AspectRatioFitter : public Engine::Component {
public:
    // Screen height over width of the reference (1080 x 1920).
    static constexpr float RefRatio = 16.0f / 9.0f;
    // The ratio step per which one Multiplier is applied.
    static constexpr float RefDif = 1.0f / 9.0f;
    // Degrees of vertical field of view, or units of orthographic size, per step.
    static constexpr float Multiplier = 1.6f;

    // The change for a screen of that size in pixels: positive on taller screens, negative on wider ones,
    // 0 for a screen without area.
    static float FittingAmount(int width, int height);

    // What a fitter remembers between frames: the size it fitted to and the change it made for it.
    struct Fit {
        int width = 0;
        int height = 0;
        float applied = 0.0f;
        // The further change that brings the fit to the screen's current size (0 when it is already
        // fitted to it, or the screen has no area), and the size taken as fitted.
        float Follow();
    };

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void Refit();

    Engine::Ref<Engine::Camera> _camera;
    Fit _fit;
};

} // namespace Brackwater::Utility
