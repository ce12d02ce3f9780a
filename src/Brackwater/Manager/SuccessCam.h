// The camera that films the level once it is completed.
#pragma once

#include "Brackwater/Manager/VirtualCamera.h"

namespace Brackwater::Manager {

class SuccessCam : public VirtualCamera {
protected:
    void OnCreate() override;
};

} // namespace Brackwater::Manager
