// Fits the camera it sits on to the screen once, on the first frame: screens taller than the 16:9 portrait
// reference see more (a wider field of view or a larger orthographic size), wider ones see less.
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

protected:
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    Engine::Ref<Engine::Camera> _camera;
};

} // namespace Brackwater::Utility
