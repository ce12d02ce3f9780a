// Starting, killing and querying tweens. A tween animates one value of a target (a transform, a material,
// any engine object through a getter and a setter) from the value it finds when it starts to an end value
// over a duration, in the target's scene, after the routines of each frame. It runs on scaled time, eases
// with the default ease (out-quad unless changed) and dies silently when its target is destroyed.
#pragma once

#include <functional>
#include <vector>

#include "Engine/Math/Math.h"
#include "Engine/Tween/Easing.h"
#include "Engine/Tween/Sequence.h"
#include "Engine/Tween/Tween.h"
#include "Engine/Tween/TweenTypes.h"

namespace Engine {

class Object;
class Component;
class Transform;
class Material;

class Tweens {
public:
    // Any value: `getter` is read once when the tween starts, `setter` is called every frame. `target` owns
    // the tween (killing by target, liveness); the accessors must stay valid while it lives.
    static Tween To(Object& target, std::function<float()> getter, std::function<void(float)> setter,
                    float endValue, float duration);
    static Tween To(Object& target, std::function<Vector2()> getter, std::function<void(Vector2)> setter,
                    Vector2 endValue, float duration);
    static Tween To(Object& target, std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                    Vector3 endValue, float duration);
    static Tween To(Object& target, std::function<Color()> getter, std::function<void(Color)> setter,
                    Color endValue, float duration);
    // Rotations blend along the shortest arc.
    static Tween To(Object& target, std::function<Quaternion()> getter,
                    std::function<void(Quaternion)> setter, Quaternion endValue, float duration);

    // Positions, world or local; the single-axis forms leave the other axes to anyone else.
    static Tween Move(Transform& transform, const Vector3& end, float duration, bool snapping = false);
    static Tween MoveX(Transform& transform, float end, float duration, bool snapping = false);
    static Tween MoveY(Transform& transform, float end, float duration, bool snapping = false);
    static Tween MoveZ(Transform& transform, float end, float duration, bool snapping = false);
    static Tween LocalMove(Transform& transform, const Vector3& end, float duration, bool snapping = false);
    static Tween LocalMoveX(Transform& transform, float end, float duration, bool snapping = false);
    static Tween LocalMoveY(Transform& transform, float end, float duration, bool snapping = false);
    static Tween LocalMoveZ(Transform& transform, float end, float duration, bool snapping = false);

    // To a rotation given as Euler angles (degrees). With SetRelative the angles are a turn from the start,
    // so (0, 360, 0) makes a full spin.
    static Tween Rotate(Transform& transform, const Vector3& eulerDegrees, float duration,
                        RotateMode mode = RotateMode::Fast);
    static Tween Rotate(Transform& transform, const Quaternion& rotation, float duration);
    static Tween LocalRotate(Transform& transform, const Vector3& eulerDegrees, float duration,
                             RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform& transform, const Quaternion& rotation, float duration);
    // Turns the transform's +Z toward a world point (the direction is taken when the tween starts).
    static Tween LookAt(Transform& transform, const Vector3& worldPoint, float duration,
                        AxisConstraint axis = AxisConstraint::None, const Vector3& up = Math::Up);

    // `jumps` parabolic hops of height `power` on Y while the position travels in a line to `end`.
    static Tween Jump(Transform& transform, const Vector3& end, float power, int jumps, float duration,
                      bool snapping = false);
    static Tween LocalJump(Transform& transform, const Vector3& end, float power, int jumps, float duration,
                           bool snapping = false);

    // The local scale (the only scale a transform can be given).
    static Tween Scale(Transform& transform, const Vector3& end, float duration);
    static Tween Scale(Transform& transform, float end, float duration);
    static Tween LocalScale(Transform& transform, const Vector3& end, float duration);
    static Tween LocalScale(Transform& transform, float end, float duration);

    // Along a path from where the transform stands through `points`; `resolution` samples per segment
    // measure the curve, so the speed along it is even.
    static Tween Path(Transform& transform, const std::vector<Vector3>& points, float duration,
                      PathType type = PathType::CatmullRom, int resolution = 10);
    static Tween LocalPath(Transform& transform, const std::vector<Vector3>& points, float duration,
                           PathType type = PathType::CatmullRom, int resolution = 10);

    static Tween MaterialColor(Material& material, const Color& end, float duration);
    static Tween MaterialFade(Material& material, float alpha, float duration);

    // An empty sequence in the current scene.
    static Sequence NewSequence();
    // An empty sequence owned by `owner`, in its scene. The owner is to the sequence what a target is to a
    // tween: Kill(owner) and switching the owner's object off stop it, it dies silently with the owner, and
    // an exception in one of its callbacks is logged with the owner's type and object.
    static Sequence NewSequence(Component& owner);

    // Kills the tweens of `target` (for a scene object: of it and its components, so its Transform's too)
    // and every sequence that holds one, at any depth, or that `target` owns; with complete they jump to
    // their end and call OnComplete. Returns how many top-level tweens and sequences were killed.
    // Switching an object off does the same, without completing, for everything on it and below it.
    static int Kill(const Object& target, bool complete = false);
    static void Kill(Tween tween, bool complete = false) { tween.Kill(complete); }
    // Every tween of the current scene.
    static int KillAll(bool complete = false);
    // True while a tween or a sequence that Kill(target) would stop is alive, so also while a sequence
    // holds a tween on the target.
    static bool IsTweening(const Object& target);

    // The ease new tweens get; back to out-quad with every new scene.
    static void SetDefaultEase(Ease ease);
    static Ease DefaultEase();
};

} // namespace Engine
