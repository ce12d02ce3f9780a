// Fits the main view to the screen on the first frame and again whenever the screen's size changes, through
// the lenses of the virtual cameras that were active when it was created (the mixer writes their lens into
// the camera every frame). A refit replaces the change made for the old size.
#pragma once

#include <vector>

#include "Brackwater/Utility/AspectRatioFitter.h"
#include "Engine/Cameras/VirtualCamera.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/Requires.h"
#include "Engine/Render/Camera.h"

namespace Brackwater::Utility {

class AspectRatioFitterVirtualCamera : public Engine::Component {
public:
    using Requires = Engine::Requires<Engine::Camera>;

    // The same change as the plain fitter's, applied through the virtual cameras' lenses.
    static float FittingAmount(int width, int height) {
        return AspectRatioFitter::FittingAmount(width, height);
    }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void Refit();

    Engine::Ref<Engine::Camera> _camera;
    AspectRatioFitter::Fit _fit;
    std::vector<Engine::Ref<Engine::VirtualCamera>> _virtualCameras;
};

} // namespace Brackwater::Utility
