/*
 * Sets the camera's type to Failure after the base creation step, so this value stands over any
 * set there.
 */
#include "Brackwater/Manager/FailureCam.h"

namespace Brackwater::Manager {

void FailureCam::OnCreate() {
    VirtualCamera::OnCreate();
    Type = CameraManager::CameraType::Failure;
}

} // namespace Brackwater::Manager
