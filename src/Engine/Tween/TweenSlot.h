// The storage of one tween or sequence inside a TweenSystem. Internal to the tween module: game code holds
// Tween and Sequence handles, never slots. Slots are pooled and reused, keeping their vectors' capacity,
// so a warmed-up scene makes and runs tweens without touching the heap (custom accessors and callbacks
// aside).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Math/Types.h"
#include "Engine/Tween/Easing.h"
#include "Engine/Tween/TweenPath.h"
#include "Engine/Tween/TweenTypes.h"

namespace Engine {

class Component;
class SceneObject;

enum class TweenKind : std::uint8_t { Value, Path, Jump, Sequence };

// What a tween reads and writes. Transform properties target the Transform, colours the Material.
enum class TweenProperty : std::uint8_t {
    Custom,
    Position,
    PositionX,
    PositionY,
    PositionZ,
    LocalPosition,
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    Rotation,
    LocalRotation,
    LocalScale,
    MaterialColor,
    MaterialAlpha,
};

// How the packed start/end values are read and blended.
enum class ValueKind : std::uint8_t { Float, Vector2, Vector3, Vector4, Quaternion, Euler };

template <class T> struct CustomAccess {
    std::function<T()> get;
    std::function<void(T)> set;
};
using CustomAccessor = std::variant<std::monostate, CustomAccess<float>, CustomAccess<Vector2>,
                                    CustomAccess<Vector3>, CustomAccess<Color>, CustomAccess<Quaternion>>;

inline constexpr std::uint32_t NoSlot = 0xffffffffu;

// One entry of a sequence's timeline: a nested tween or sequence, or a callback.
struct SequenceItem {
    double at = 0;     // start on the sequence's timeline
    double length = 0; // all loops of the nested tween; 0 for a callback
    std::uint32_t slot = NoSlot;
    std::function<void()> callback;
    bool reached = false; // a callback fired in the current pass
};

struct TweenSlot {
    std::uint32_t index = 0;
    std::uint32_t generation = 1;
    bool used = false;
    bool killed = false; // killed or finished: waits for the end of the update to be recycled

    TweenKind kind = TweenKind::Value;
    TweenProperty property = TweenProperty::Custom;
    ValueKind valueKind = ValueKind::Float;
    RotateMode rotateMode = RotateMode::Fast;
    AxisConstraint axisConstraint = AxisConstraint::None;
    PathType pathType = PathType::CatmullRom;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    int loops = 1; // -1: endless

    bool relative = false;
    bool snapping = false;
    bool unscaled = false;
    bool paused = false;
    bool lookAt = false;
    bool started = false;          // start values were read
    bool completeFired = false;    // inside a sequence: OnComplete ran in the current pass
    std::uint32_t parent = NoSlot; // the sequence driving it, NoSlot at the top level

    float duration = 0;
    float delay = 0;
    unsigned long createdFrame = 0;
    double elapsed = 0;   // top level: seconds advanced, delay included
    double position = -1; // time last applied (after the delay, across loops); -1 before the first
    int loopIndex = 0;    // loop last applied

    // The target and its liveness; a tween whose target is gone dies silently.
    Object* target = nullptr;
    std::shared_ptr<LifeToken> token;
    const Component* logContext = nullptr; // names the target in logged callback failures
    // The scene object the target is (or is a component of); null for an asset. Looked up once, so
    // killing by object and hiding an object need no casts.
    const SceneObject* holder = nullptr;

    // Values are packed into four floats whatever their type; quaternions in (x, y, z, w).
    Vector4 start{0.0f};
    Vector4 end{0.0f}; // before start-up: the value as given (a change when relative)
    Vector4 change{0.0f};
    Quaternion startRotation{1, 0, 0, 0};
    Quaternion endRotation{1, 0, 0, 0};
    Vector3 up{0, 1, 0}; // look-at
    float jumpPower = 0;
    int jumpCount = 1;
    int resolution = 10;
    TweenPath path;

    CustomAccessor custom;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;

    // Sequences: the timeline in start order, its current position and where Join inserts.
    std::vector<SequenceItem> items;
    double timeline = -1; // -1 before the first pass
    double lastInsert = 0;
};

} // namespace Engine
