// Fits the main view to the screen once, on the first frame, through the lenses of the virtual cameras
// that were active when it was created (the mixer writes their lens into the camera every frame).
#pragma once

#include <vector>

#include "Engine/Cameras/VirtualCamera.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/Requires.h"
#include "Engine/Render/Camera.h"

namespace Brackwater::Utility {

class AspectRatioFitterVirtualCamera : public Engine::Component {
public:
    using Requires = Engine::Requires<Engine::Camera>;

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
    std::vector<Engine::Ref<Engine::VirtualCamera>> _virtualCameras;
};

} // namespace Brackwater::Utility
