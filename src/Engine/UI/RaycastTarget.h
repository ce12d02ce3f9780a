// A component whose object's rectangle catches the pointer (an image or label with its raycast flag, a
// joystick's touch area). The pointer dispatch hits the topmost object that has a catching one.
#pragma once

namespace Engine {

class RaycastTarget {
public:
    virtual ~RaycastTarget() = default;
    virtual bool CatchesPointer() const = 0;
};

} // namespace Engine
