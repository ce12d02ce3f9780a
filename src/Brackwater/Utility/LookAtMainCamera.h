// Turns its object every frame to face the way the main camera faces, so labels and bars stay parallel to
// the screen wherever they are in the view.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Render/Camera.h"

namespace Brackwater::Utility {

class LookAtMainCamera : public Engine::Component {
protected:
    void OnCreate() override;
    void OnLateFrame() override;

private:
    Engine::Ref<Engine::Camera> _mainCamera;
};

} // namespace Brackwater::Utility
