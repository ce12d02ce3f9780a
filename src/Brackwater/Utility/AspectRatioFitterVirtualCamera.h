// Fits the main view to the screen once, on the first frame, through the lenses of the virtual cameras
// that were active when it was created (the mixer writes their lens into the camera every frame).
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

private:
    Engine::Ref<Engine::Camera> _camera;
    std::vector<Engine::Ref<Engine::VirtualCamera>> _virtualCameras;
};

} // namespace Brackwater::Utility
