#include "Brackwater/Utility/LookAtMainCamera.h"

#include "Engine/Core/Transform.h"

namespace Brackwater::Utility {

void LookAtMainCamera::OnCreate() {
    _mainCamera = Engine::Camera::Main();
}

void LookAtMainCamera::OnLateFrame() {
    // A main camera that was replaced is looked for again; without one the object keeps its facing.
    if (!_mainCamera) _mainCamera = Engine::Camera::Main();
    if (!_mainCamera) return;
    // The camera's direction, not the way to its position: every such object stays parallel to the screen.
    GetTransform().SetForward(_mainCamera->GetTransform().Forward());
}

} // namespace Brackwater::Utility
