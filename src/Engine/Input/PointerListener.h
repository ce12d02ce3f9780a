// Something that wants to hear about every pointer feed as it happens (the screen interface's event
// dispatch), so it can act before the frame that follows runs its physics steps.
#pragma once

namespace Engine {

class PointerListener {
public:
    virtual ~PointerListener() = default;
    // Called by Pointer::Feed after the new state is in place.
    virtual void OnPointerFed() = 0;
};

} // namespace Engine
