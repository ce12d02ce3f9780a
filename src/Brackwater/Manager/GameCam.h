// The camera that films the level during play.
#pragma once

#include "Brackwater/Manager/VirtualCamera.h"

namespace Brackwater::Manager {

class GameCam : public VirtualCamera {
protected:
    void OnCreate() override;
};

} // namespace Brackwater::Manager
