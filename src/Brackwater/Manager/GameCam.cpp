/*
 * Runs the base camera set-up on creation, then sets this camera's type to Game.
 */
#include "Brackwater/Manager/GameCam.h"

namespace Brackwater::Manager {

void GameCam::OnCreate() {
    VirtualCamera::OnCreate();
    Type = CameraManager::CameraType::Game;
}

} // namespace Brackwater::Manager
