// Playing a tween: the frame update of the top-level tweens, a tween put at a time in its loops, its start
// and end values read from the target when it starts, and the eased value written to the target.
#include <algorithm>
#include <cmath>
#include <exception>

#include <fmt/format.h>

#include "Engine/Core/Log.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Math.h"
#include "Engine/Render/Material.h"
#include "Engine/Tween/TweenSystem.h"
#include "Engine/Tween/TweenTiming.h"

namespace Engine {

namespace {

Transform& TransformOf(const TweenSlot& s) {
    return *static_cast<Transform*>(s.target);
}

Material& MaterialOf(const TweenSlot& s) {
    return *static_cast<Material*>(s.target);
}

Vector4 Pack(const Vector3& v) {
    return Vector4(v, 0.0f);
}

Vector3 Unpack3(const Vector4& v) {
    return Vector3(v);
}

Vector4 ReadValue(const TweenSlot& s) {
    switch (s.property) {
    case TweenProperty::Position:
        return Pack(TransformOf(s).Position());
    case TweenProperty::PositionX:
        return Vector4(TransformOf(s).Position().x, 0, 0, 0);
    case TweenProperty::PositionY:
        return Vector4(TransformOf(s).Position().y, 0, 0, 0);
    case TweenProperty::PositionZ:
        return Vector4(TransformOf(s).Position().z, 0, 0, 0);
    case TweenProperty::LocalPosition:
        return Pack(TransformOf(s).LocalPosition());
    case TweenProperty::LocalPositionX:
        return Vector4(TransformOf(s).LocalPosition().x, 0, 0, 0);
    case TweenProperty::LocalPositionY:
        return Vector4(TransformOf(s).LocalPosition().y, 0, 0, 0);
    case TweenProperty::LocalPositionZ:
        return Vector4(TransformOf(s).LocalPosition().z, 0, 0, 0);
    case TweenProperty::LocalScale:
        return Pack(TransformOf(s).LocalScale());
    case TweenProperty::MaterialColor: {
        const Color& c = MaterialOf(s).color;
        return Vector4(c.r, c.g, c.b, c.a);
    }
    case TweenProperty::MaterialAlpha:
        return Vector4(MaterialOf(s).color.a, 0, 0, 0);
    case TweenProperty::Custom:
        if (auto* a = std::get_if<CustomAccess<float>>(&s.custom)) return Vector4(a->get(), 0, 0, 0);
        if (auto* a = std::get_if<CustomAccess<Vector2>>(&s.custom)) return Vector4(a->get(), 0, 0);
        if (auto* a = std::get_if<CustomAccess<Vector3>>(&s.custom)) return Pack(a->get());
        if (auto* a = std::get_if<CustomAccess<Color>>(&s.custom)) {
            Color c = a->get();
            return Vector4(c.r, c.g, c.b, c.a);
        }
        return Vector4(0.0f);
    case TweenProperty::Rotation:
    case TweenProperty::LocalRotation:
        break;
    }
    return Vector4(0.0f);
}

void WriteValue(const TweenSlot& s, const Vector4& v) {
    switch (s.property) {
    case TweenProperty::Position:
        TransformOf(s).SetPosition(Unpack3(v));
        return;
    case TweenProperty::PositionX:
    case TweenProperty::PositionY:
    case TweenProperty::PositionZ: {
        // One axis only: the others stay wherever anything else put them.
        Transform& t = TransformOf(s);
        Vector3 p = t.Position();
        p[static_cast<int>(s.property) - static_cast<int>(TweenProperty::PositionX)] = v.x;
        t.SetPosition(p);
        return;
    }
    case TweenProperty::LocalPosition:
        TransformOf(s).SetLocalPosition(Unpack3(v));
        return;
    case TweenProperty::LocalPositionX:
    case TweenProperty::LocalPositionY:
    case TweenProperty::LocalPositionZ: {
        Transform& t = TransformOf(s);
        Vector3 p = t.LocalPosition();
        p[static_cast<int>(s.property) - static_cast<int>(TweenProperty::LocalPositionX)] = v.x;
        t.SetLocalPosition(p);
        return;
    }
    case TweenProperty::LocalScale:
        TransformOf(s).SetLocalScale(Unpack3(v));
        return;
    case TweenProperty::MaterialColor:
        MaterialOf(s).color = Color(v.x, v.y, v.z, v.w);
        return;
    case TweenProperty::MaterialAlpha:
        MaterialOf(s).color.a = v.x;
        return;
    case TweenProperty::Custom:
        if (auto* a = std::get_if<CustomAccess<float>>(&s.custom))
            a->set(v.x);
        else if (auto* a = std::get_if<CustomAccess<Vector2>>(&s.custom))
            a->set(Vector2(v));
        else if (auto* a = std::get_if<CustomAccess<Vector3>>(&s.custom))
            a->set(Unpack3(v));
        else if (auto* a = std::get_if<CustomAccess<Color>>(&s.custom))
            a->set(Color(v.x, v.y, v.z, v.w));
        return;
    case TweenProperty::Rotation:
    case TweenProperty::LocalRotation:
        return;
    }
}

Quaternion ReadRotation(const TweenSlot& s) {
    switch (s.property) {
    case TweenProperty::Rotation:
        return TransformOf(s).Rotation();
    case TweenProperty::LocalRotation:
        return TransformOf(s).LocalRotation();
    default:
        if (auto* a = std::get_if<CustomAccess<Quaternion>>(&s.custom)) return a->get();
        return QuaternionIdentity;
    }
}

void WriteRotation(const TweenSlot& s, const Quaternion& q) {
    switch (s.property) {
    case TweenProperty::Rotation:
        TransformOf(s).SetRotation(q);
        return;
    case TweenProperty::LocalRotation:
        TransformOf(s).SetLocalRotation(q);
        return;
    default:
        if (auto* a = std::get_if<CustomAccess<Quaternion>>(&s.custom)) a->set(q);
        return;
    }
}

Vector3 ReadPosition(const TweenSlot& s) {
    return s.property == TweenProperty::LocalPosition ? TransformOf(s).LocalPosition()
                                                      : TransformOf(s).Position();
}

void WritePosition(const TweenSlot& s, const Vector3& p) {
    if (s.property == TweenProperty::LocalPosition)
        TransformOf(s).SetLocalPosition(p);
    else
        TransformOf(s).SetPosition(p);
}

// The rotation `d` applied `k` times, for incremental loops of a rotation.
Quaternion Power(const Quaternion& d, int k) {
    if (k == 0) return QuaternionIdentity;
    const float angle = glm::angle(d);
    if (angle < 1e-6f) return QuaternionIdentity;
    return glm::angleAxis(angle * static_cast<float>(k), glm::axis(d));
}

} // namespace

void TweenSystem::Update() {
    const Clock& clock = _scene.GetClock();
    // Tweens made by callbacks during this pass are appended and wait for the next frame.
    const size_t count = _active.size();
    for (size_t i = 0; i < count; ++i) {
        TweenSlot& s = At(_active[i]);
        if (!s.used || s.killed || s.parent != NoSlot || s.paused) continue;
        if (s.createdFrame == clock.frameCount) continue;
        s.elapsed += s.unscaled ? clock.unscaledDeltaTime : clock.deltaTime;
        const double time = s.elapsed - s.delay;
        if (time < -TimeEpsilon) continue;
        Advance(s, std::max(time, 0.0));
    }
    Recycle();
}

void TweenSystem::Advance(TweenSlot& s, double time) {
    const std::uint32_t generation = s.generation;
    const bool alive = Goto(s, time);
    if (s.generation != generation) return; // a callback killed it
    if (!alive) {
        MarkDead(s);
        return;
    }
    if (s.onUpdate) {
        Invoke(s.onUpdate, s.logContext, "tween OnUpdate");
        if (s.generation != generation) return;
    }
    if (Ended(s, time)) {
        // Dead before OnComplete runs: the callback sees its tween as finished and may start another.
        MarkDead(s);
        if (s.onComplete) Invoke(s.onComplete, s.logContext, "tween OnComplete");
    }
}

bool TweenSystem::Goto(TweenSlot& s, double time) {
    return s.kind == TweenKind::Sequence ? GotoSequence(s, time) : GotoValue(s, time);
}

bool TweenSystem::GotoValue(TweenSlot& s, double time) {
    if (!Alive(s)) return false; // silently: the target was destroyed
    if (!s.started && !Startup(s)) return false;
    const LoopPoint point = Locate(s, time);
    const double d = s.duration;
    const bool backward = Backward(s, point.loop);
    double fraction = d > 0.0 ? point.local / d : 1.0;
    if (backward) fraction = 1.0 - fraction;
    const float eased = Easing::Evaluate(s.ease, static_cast<float>(fraction));
    s.loopIndex = point.loop;
    s.position = time;
    return Apply(s, eased, s.loopType == LoopType::Incremental ? point.loop : 0);
}

bool TweenSystem::Startup(TweenSlot& s) {
    try {
        switch (s.kind) {
        case TweenKind::Value:
            if (s.valueKind == ValueKind::Quaternion) {
                s.startRotation = ReadRotation(s);
                if (s.lookAt) {
                    const Vector3 from = TransformOf(s).Position();
                    Quaternion look = Math::LookRotation(Unpack3(s.end) - from, s.up);
                    if (s.axisConstraint != AxisConstraint::None) {
                        // Only the chosen angle turns; the others keep the start's.
                        Vector3 angles = Math::EulerAngles(s.startRotation);
                        const Vector3 target = Math::EulerAngles(look);
                        const int axis = static_cast<int>(s.axisConstraint) - 1;
                        angles[axis] = target[axis];
                        look = Math::Euler(angles);
                    }
                    s.endRotation = look;
                } else if (s.relative) {
                    s.endRotation = s.startRotation * s.endRotation;
                }
            } else if (s.valueKind == ValueKind::Euler) {
                s.startRotation = ReadRotation(s);
                const Vector3 from = Math::EulerAngles(s.startRotation);
                const Vector3 to = Unpack3(s.end);
                s.start = Pack(from);
                Vector3 change = to;
                if (!s.relative) {
                    if (s.rotateMode == RotateMode::Fast)
                        change = Vector3(Math::DeltaAngle(from.x, to.x), Math::DeltaAngle(from.y, to.y),
                                         Math::DeltaAngle(from.z, to.z));
                    else if (s.rotateMode == RotateMode::FastBeyond360)
                        change = to - from;
                }
                s.change = Pack(change);
            } else {
                s.start = ReadValue(s);
                const Vector4 to = s.relative ? s.start + s.end : s.end;
                s.change = to - s.start;
            }
            break;
        case TweenKind::Path: {
            auto& points = s.path.Waypoints();
            const Vector3 from = ReadPosition(s);
            if (s.relative)
                for (size_t i = 1; i < points.size(); ++i)
                    points[i] += from;
            points[0] = from;
            s.path.Build(s.pathType, s.resolution);
            s.start = Pack(from);
            s.change = Pack(points.back() - from);
            break;
        }
        case TweenKind::Jump: {
            const Vector3 from = ReadPosition(s);
            const Vector3 to = s.relative ? from + Unpack3(s.end) : Unpack3(s.end);
            s.start = Pack(from);
            s.change = Pack(to - from);
            break;
        }
        case TweenKind::Sequence:
            break;
        }
    } catch (const std::exception& e) {
        Log::Error(fmt::format("Exception in tween start: {}", e.what()), s.logContext);
        return false;
    }
    s.started = true;
    return true;
}

bool TweenSystem::Apply(TweenSlot& s, float eased, int increments) {
    const float progress = eased + static_cast<float>(increments);
    try {
        switch (s.kind) {
        case TweenKind::Value:
            if (s.valueKind == ValueKind::Quaternion) {
                Quaternion q = glm::slerp(s.startRotation, s.endRotation, eased);
                if (increments) q = Power(s.endRotation * glm::inverse(s.startRotation), increments) * q;
                WriteRotation(s, q);
            } else if (s.valueKind == ValueKind::Euler) {
                const Vector3 turn = Unpack3(s.change) * progress;
                Quaternion q;
                switch (s.rotateMode) {
                case RotateMode::WorldAxisAdd:
                    q = Math::Euler(turn) * s.startRotation;
                    break;
                case RotateMode::LocalAxisAdd:
                    q = s.startRotation * Math::Euler(turn);
                    break;
                default:
                    q = Math::Euler(Unpack3(s.start) + turn);
                    break;
                }
                WriteRotation(s, q);
            } else {
                Vector4 v = s.start + s.change * progress;
                if (s.snapping) v = glm::round(v);
                WriteValue(s, v);
            }
            break;
        case TweenKind::Path: {
            Vector3 p = s.path.Evaluate(eased) + Unpack3(s.change) * static_cast<float>(increments);
            if (s.snapping) p = glm::round(p);
            WritePosition(s, p);
            break;
        }
        case TweenKind::Jump: {
            // Each hop is a parabola over its share of the (eased) progress, peaking at the jump power;
            // the straight line from start to end carries it.
            Vector3 p = Unpack3(s.start) + Unpack3(s.change) * progress;
            const float hops = std::clamp(eased, 0.0f, 1.0f) * static_cast<float>(s.jumpCount);
            const float f = hops - std::floor(hops);
            p.y += s.jumpPower * 4.0f * f * (1.0f - f);
            if (s.snapping) p = glm::round(p);
            WritePosition(s, p);
            break;
        }
        case TweenKind::Sequence:
            break;
        }
    } catch (const std::exception& e) {
        Log::Error(fmt::format("Exception in tween setter: {}", e.what()), s.logContext);
        return false;
    }
    return true;
}

} // namespace Engine
