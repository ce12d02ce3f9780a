/*
 * Runs the base set-up, then replaces the default Game type with Success.
 */
#include "Brackwater/Manager/SuccessCam.h"

namespace Brackwater::Manager {

void SuccessCam::OnCreate() {
    VirtualCamera::OnCreate();
    Type = CameraManager::CameraType::Success;
}

} // namespace Brackwater::Manager
