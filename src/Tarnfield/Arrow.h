// Makes its scene object bob up and down from the first frame on, as the finish area's arrow does: a
// pointer placed by hand in a level.
#pragma once

#include "Engine/Core/Component.h"

namespace Tarnfield {

class Arrow : public Engine::Component {
protected:
    void OnFirstFrame() override;
};

} // namespace Tarnfield
