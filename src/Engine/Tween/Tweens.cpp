/*
 * Turns each request to animate something into a filled-in slot of a scene's TweenSystem and
 * returns a handle to it; no value is animated here. The public calls funnel into a few private
 * helpers: one finds the system, Make sets the fields tweens have in common, and the helper for
 * that sort of tween adds the end value and options for the system to use when it advances the
 * slot. Starting a tween needs a scene and creates the system if there is none yet, while kills
 * and queries only look for an existing system and treat its absence as nothing to do. The shared
 * state is the default ease, copied into each tween as it is made.
 */
#include "Engine/Tween/Tweens.h"

#include <stdexcept>

#include "Engine/Core/ClassWide.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/Material.h"
#include "Engine/Tween/TweenSystem.h"

namespace Engine {

namespace {

// The member initializer makes out-quad the value of every newly constructed setting, with no
// separate setup step.
struct DefaultEaseSetting {
    Ease ease = Ease::OutQuad;
};
ClassWide<DefaultEaseSetting> g_defaultEase;

// Tries the component first, then the scene object, since each reaches its scene its own way. The
// result can be null only through the last branch, when no scene is being played, so callers have
// to test it.
Scene* SceneOf(const Object& target) {
    if (auto* component = dynamic_cast<const Component*>(&target)) return &component->GetScene();
    if (auto* object = dynamic_cast<const SceneObject*>(&target)) return &object->GetScene();
    return Scene::Current(); // assets belong to no scene: the one being played
}

// Helpers call this before they acquire a slot, so the throw for a missing scene leaves no
// half-filled tween behind. GetSystem creates the system on first use, which is why Kill and
// IsTweening do not come through here.
TweenSystem& SystemOf(const Object& target) {
    Scene* scene = SceneOf(target);
    if (!scene) throw std::logic_error("Tweens need a scene");
    return scene->GetSystem<TweenSystem>();
}

// A fresh tween of `target` with the default ease; the caller fills in what it animates.
TweenSlot& Make(TweenSystem& system, Object& target, TweenKind kind, TweenProperty property, ValueKind value,
                float duration) {
    TweenSlot& s = system.Acquire(&target, kind);
    s.property = property;
    s.valueKind = value;
    // Negative durations and NaN both fail the comparison and become 0, so -2 is stored as 0 and
    // later code never divides or compares with a negative length.
    s.duration = duration > 0.0f ? duration : 0.0f;
    // Copied by value: a later SetDefaultEase leaves tweens that already exist as they are.
    s.ease = g_defaultEase->ease;
    return s;
}

// The end value travels in a Vector4 whatever its width; the value kind says how many of its
// components count.
Tween Value(Object& target, TweenProperty property, ValueKind value, const Vector4& end, float duration,
            bool snapping) {
    TweenSystem& system = SystemOf(target);
    TweenSlot& s = Make(system, target, TweenKind::Value, property, value, duration);
    s.end = end;
    s.snapping = snapping;
    return system.HandleOf(s);
}

Tween Euler(Transform& transform, TweenProperty property, const Vector3& angles, float duration,
            RotateMode mode) {
    TweenSystem& system = SystemOf(transform);
    TweenSlot& s = Make(system, transform, TweenKind::Value, property, ValueKind::Euler, duration);
    // The angles stay as given instead of becoming a quaternion, which could not tell 720 degrees
    // from 0 and would lose the full turns some rotate modes need.
    s.end = Vector4(angles, 0.0f);
    s.rotateMode = mode;
    return system.HandleOf(s);
}

Tween Turn(Transform& transform, TweenProperty property, const Quaternion& rotation, float duration) {
    TweenSystem& system = SystemOf(transform);
    TweenSlot& s = Make(system, transform, TweenKind::Value, property, ValueKind::Quaternion, duration);
    // Rotations have their own field; `end` is left alone for this kind of tween.
    s.endRotation = rotation;
    return system.HandleOf(s);
}

Tween JumpTo(Transform& transform, TweenProperty property, const Vector3& end, float power, int jumps,
             float duration, bool snapping) {
    TweenSystem& system = SystemOf(transform);
    TweenSlot& s = Make(system, transform, TweenKind::Jump, property, ValueKind::Vector3, duration);
    s.end = Vector4(end, 0.0f);
    s.jumpPower = power;
    // Zero or a negative count becomes one hop, so the count can be divided by.
    s.jumpCount = jumps > 0 ? jumps : 1;
    s.snapping = snapping;
    return system.HandleOf(s);
}

Tween PathThrough(Transform& transform, TweenProperty property, const std::vector<Vector3>& points,
                  float duration, PathType type, int resolution) {
    TweenSystem& system = SystemOf(transform);
    TweenSlot& s = Make(system, transform, TweenKind::Path, property, ValueKind::Vector3, duration);
    // The list is appended to without being cleared, which relies on a fresh slot arriving with an
    // empty path. Index 0 is reserved for the start, so points A and B give three entries:
    // placeholder, A, B. An empty `points` leaves the placeholder alone.
    auto& waypoints = s.path.Waypoints();
    waypoints.push_back(Vector3(0.0f)); // the start, read when the tween starts
    // The points are copied, so the caller's vector may change or go away once this returns.
    waypoints.insert(waypoints.end(), points.begin(), points.end());
    s.pathType = type;
    // At least one sample per segment, so 0 or -5 is stored as 1.
    s.resolution = resolution > 0 ? resolution : 1;
    return system.HandleOf(s);
}

// `T` fixes the type the accessors exchange and `kind` the number of components in `end`, so the
// two must agree. The accessors are moved into the slot and not called here; the start value is
// read later.
template <class T>
Tween Custom(Object& target, std::function<T()>&& getter, std::function<void(T)>&& setter, ValueKind kind,
             const Vector4& end, float duration) {
    TweenSystem& system = SystemOf(target);
    TweenSlot& s = Make(system, target, TweenKind::Value, TweenProperty::Custom, kind, duration);
    s.custom = CustomAccess<T>{std::move(getter), std::move(setter)};
    s.end = end;
    return system.HandleOf(s);
}

} // namespace

Tween Tweens::To(Object& target, std::function<float()> getter, std::function<void(float)> setter,
                 float endValue, float duration) {
    return Custom<float>(target, std::move(getter), std::move(setter), ValueKind::Float,
                         Vector4(endValue, 0, 0, 0), duration);
}

Tween Tweens::To(Object& target, std::function<Vector2()> getter, std::function<void(Vector2)> setter,
                 Vector2 endValue, float duration) {
    return Custom<Vector2>(target, std::move(getter), std::move(setter), ValueKind::Vector2,
                           Vector4(endValue, 0, 0), duration);
}

Tween Tweens::To(Object& target, std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                 Vector3 endValue, float duration) {
    return Custom<Vector3>(target, std::move(getter), std::move(setter), ValueKind::Vector3,
                           Vector4(endValue, 0), duration);
}

Tween Tweens::To(Object& target, std::function<Color()> getter, std::function<void(Color)> setter,
                 Color endValue, float duration) {
    // A colour is carried as four plain floats, hence the Vector4 kind, while the accessors still
    // take and return Color.
    return Custom<Color>(target, std::move(getter), std::move(setter), ValueKind::Vector4,
                         Vector4(endValue.r, endValue.g, endValue.b, endValue.a), duration);
}

Tween Tweens::To(Object& target, std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                 Quaternion endValue, float duration) {
    TweenSystem& system = SystemOf(target);
    TweenSlot& s =
        Make(system, target, TweenKind::Value, TweenProperty::Custom, ValueKind::Quaternion, duration);
    // Done by hand instead of through Custom, because the end goes into endRotation and not into
    // the Vector4 that Custom fills.
    s.custom = CustomAccess<Quaternion>{std::move(getter), std::move(setter)};
    s.endRotation = endValue;
    return system.HandleOf(s);
}

Tween Tweens::Move(Transform& transform, const Vector3& end, float duration, bool snapping) {
    return Value(transform, TweenProperty::Position, ValueKind::Vector3, Vector4(end, 0), duration, snapping);
}
Tween Tweens::MoveX(Transform& transform, float end, float duration, bool snapping) {
    return Value(transform, TweenProperty::PositionX, ValueKind::Float, Vector4(end, 0, 0, 0), duration,
                 snapping);
}
// A single-axis end always sits in the first component, and the property alone picks the axis:
// MoveY to 5 stores (5, 0, 0, 0) with PositionY, not (0, 5, 0, 0).
Tween Tweens::MoveY(Transform& transform, float end, float duration, bool snapping) {
    return Value(transform, TweenProperty::PositionY, ValueKind::Float, Vector4(end, 0, 0, 0), duration,
                 snapping);
}
Tween Tweens::MoveZ(Transform& transform, float end, float duration, bool snapping) {
    return Value(transform, TweenProperty::PositionZ, ValueKind::Float, Vector4(end, 0, 0, 0), duration,
                 snapping);
}
Tween Tweens::LocalMove(Transform& transform, const Vector3& end, float duration, bool snapping) {
    return Value(transform, TweenProperty::LocalPosition, ValueKind::Vector3, Vector4(end, 0), duration,
                 snapping);
}
Tween Tweens::LocalMoveX(Transform& transform, float end, float duration, bool snapping) {
    return Value(transform, TweenProperty::LocalPositionX, ValueKind::Float, Vector4(end, 0, 0, 0), duration,
                 snapping);
}
Tween Tweens::LocalMoveY(Transform& transform, float end, float duration, bool snapping) {
    return Value(transform, TweenProperty::LocalPositionY, ValueKind::Float, Vector4(end, 0, 0, 0), duration,
                 snapping);
}
Tween Tweens::LocalMoveZ(Transform& transform, float end, float duration, bool snapping) {
    return Value(transform, TweenProperty::LocalPositionZ, ValueKind::Float, Vector4(end, 0, 0, 0), duration,
                 snapping);
}

Tween Tweens::Rotate(Transform& transform, const Vector3& eulerDegrees, float duration, RotateMode mode) {
    return Euler(transform, TweenProperty::Rotation, eulerDegrees, duration, mode);
}
Tween Tweens::Rotate(Transform& transform, const Quaternion& rotation, float duration) {
    return Turn(transform, TweenProperty::Rotation, rotation, duration);
}
Tween Tweens::LocalRotate(Transform& transform, const Vector3& eulerDegrees, float duration,
                          RotateMode mode) {
    return Euler(transform, TweenProperty::LocalRotation, eulerDegrees, duration, mode);
}
Tween Tweens::LocalRotate(Transform& transform, const Quaternion& rotation, float duration) {
    return Turn(transform, TweenProperty::LocalRotation, rotation, duration);
}

Tween Tweens::LookAt(Transform& transform, const Vector3& worldPoint, float duration, AxisConstraint axis,
                     const Vector3& up) {
    TweenSystem& system = SystemOf(transform);
    TweenSlot& s =
        Make(system, transform, TweenKind::Value, TweenProperty::Rotation, ValueKind::Quaternion, duration);
    // With this flag `end` holds a world point and not a rotation. The value kind is still
    // Quaternion, but endRotation is not filled here because the direction depends on where the
    // transform stands when the tween starts.
    s.lookAt = true;
    s.end = Vector4(worldPoint, 0.0f);
    s.axisConstraint = axis;
    s.up = up;
    return system.HandleOf(s);
}

Tween Tweens::Jump(Transform& transform, const Vector3& end, float power, int jumps, float duration,
                   bool snapping) {
    return JumpTo(transform, TweenProperty::Position, end, power, jumps, duration, snapping);
}
Tween Tweens::LocalJump(Transform& transform, const Vector3& end, float power, int jumps, float duration,
                        bool snapping) {
    return JumpTo(transform, TweenProperty::LocalPosition, end, power, jumps, duration, snapping);
}

Tween Tweens::Scale(Transform& transform, const Vector3& end, float duration) {
    return LocalScale(transform, end, duration);
}
Tween Tweens::Scale(Transform& transform, float end, float duration) {
    // One number scales all axes alike: 2 becomes (2, 2, 2).
    return LocalScale(transform, Vector3(end), duration);
}
Tween Tweens::LocalScale(Transform& transform, const Vector3& end, float duration) {
    return Value(transform, TweenProperty::LocalScale, ValueKind::Vector3, Vector4(end, 0), duration, false);
}
Tween Tweens::LocalScale(Transform& transform, float end, float duration) {
    return LocalScale(transform, Vector3(end), duration);
}

Tween Tweens::Path(Transform& transform, const std::vector<Vector3>& points, float duration, PathType type,
                   int resolution) {
    return PathThrough(transform, TweenProperty::Position, points, duration, type, resolution);
}
Tween Tweens::LocalPath(Transform& transform, const std::vector<Vector3>& points, float duration,
                        PathType type, int resolution) {
    return PathThrough(transform, TweenProperty::LocalPosition, points, duration, type, resolution);
}

Tween Tweens::MaterialColor(Material& material, const Color& end, float duration) {
    return Value(material, TweenProperty::MaterialColor, ValueKind::Vector4,
                 Vector4(end.r, end.g, end.b, end.a), duration, false);
}
// Alpha is animated as a single float, so 0.25 is stored in the first component of the end value
// and not in the fourth, where MaterialColor puts it.
Tween Tweens::MaterialFade(Material& material, float alpha, float duration) {
    return Value(material, TweenProperty::MaterialAlpha, ValueKind::Float, Vector4(alpha, 0, 0, 0), duration,
                 false);
}

Sequence Tweens::NewSequence() {
    Scene* scene = Scene::Current();
    if (!scene) throw std::logic_error("Tweens need a scene");
    TweenSystem& system = scene->GetSystem<TweenSystem>();
    // Acquired directly because Make needs a target and this sequence has none. Without an owner
    // it is not tied to any object's lifetime, though killing a target still reaches it through
    // the tweens it holds.
    TweenSlot& s = system.Acquire(nullptr, TweenKind::Sequence);
    // Linear adds no curve of its own on top of the eases its tweens carry.
    s.ease = Ease::Linear;
    return system.SequenceHandleOf(s);
}

Sequence Tweens::NewSequence(Component& owner) {
    // The owner's scene is used even if another one is current, so the sequence is found again by
    // Kill(owner), which looks in that same scene.
    TweenSystem& system = owner.GetScene().GetSystem<TweenSystem>();
    return system.SequenceHandleOf(system.Acquire(&owner, TweenKind::Sequence));
}

// FindSystem does not create anything: in a scene where nothing was ever tweened this returns 0
// and leaves the scene without a tween system.
int Tweens::Kill(const Object& target, bool complete) {
    Scene* scene = SceneOf(target);
    TweenSystem* system = scene ? scene->FindSystem<TweenSystem>() : nullptr;
    return system ? system->KillTarget(target, complete) : 0;
}

// Covers just the current scene; tweens of targets that live in another scene go on. No scene at
// all counts as 0 killed.
int Tweens::KillAll(bool complete) {
    Scene* scene = Scene::Current();
    TweenSystem* system = scene ? scene->FindSystem<TweenSystem>() : nullptr;
    return system ? system->KillAll(complete) : 0;
}

bool Tweens::IsTweening(const Object& target) {
    Scene* scene = SceneOf(target);
    TweenSystem* system = scene ? scene->FindSystem<TweenSystem>() : nullptr;
    return system && system->IsTweening(target);
}

void Tweens::SetDefaultEase(Ease ease) {
    g_defaultEase->ease = ease;
}

Ease Tweens::DefaultEase() {
    return g_defaultEase->ease;
}

} // namespace Engine
