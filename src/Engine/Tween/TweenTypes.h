// The small option sets a tween is configured with: how it loops, how a rotation travels, the shape of a
// path and which axes a look-at may turn about.
#pragma once

namespace Engine {

// What a tween does at the end of each loop.
enum class LoopType {
    Restart,     // jumps back to the start value
    Yoyo,        // plays backwards to the start, then forwards again
    Incremental, // goes on from the end value by the same change each loop
};

// How a rotation given as Euler angles travels.
enum class RotateMode {
    Fast,          // each angle takes the short way to its target (a relative change is used as given)
    FastBeyond360, // the angles are interpolated as given, so 0 to 720 makes two full turns
    WorldAxisAdd,  // the angles are added to the start rotation about the world (parent) axes
    LocalAxisAdd,  // the angles are added to the start rotation about the object's own axes
};

enum class PathType {
    Linear,     // straight segments between the points
    CatmullRom, // a smooth curve through every point
};

// Which single axis a look-at may turn about; None lets it turn freely.
enum class AxisConstraint { None, X, Y, Z };

} // namespace Engine
