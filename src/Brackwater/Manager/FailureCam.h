// The camera that films the level once it is failed.
#pragma once

#include "Brackwater/Manager/VirtualCamera.h"

namespace Brackwater::Manager {

class FailureCam : public VirtualCamera {
protected:
    void OnCreate() override;
};

} // namespace Brackwater::Manager
