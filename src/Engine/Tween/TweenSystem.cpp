/*
 * Runs a scene's tweens out of pooled slots. Update moves the clock of top-level slots and passes
 * the time to Advance, which goes through Goto to GotoValue or GotoSequence; a sequence drives its
 * nested slots itself through Drive and DriveChild. Times are positions rather than steps, so the
 * same code plays forwards, backwards or straight to the end. MarkDead only flags a slot and
 * raises its generation; Recycle frees it once the update pass is over. Since callbacks may kill
 * tweens, code that calls out compares the generation before going on with a slot.
 */
#include "Engine/Tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "Engine/Core/Event.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Math.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Renderer.h"

namespace Engine {

namespace {

// Float frame deltas add up a hair short of round durations; this much counts as arrived.
constexpr double TimeEpsilon = 1e-6;

// Starts at 1 because 0 is the serial of an empty handle.
std::uint32_t g_nextSerial = 1;

std::vector<TweenSystem*>& Systems() {
    static std::vector<TweenSystem*> systems;
    return systems;
}

// Anything negative means endless and comes back as -1; a count of 0 is treated as one loop.
int LoopCount(const TweenSlot& s) {
    return s.loops < 0 ? -1 : std::max(1, s.loops);
}

double FullDuration(const TweenSlot& s) {
    return s.loops < 0 ? std::numeric_limits<double>::infinity()
                       : static_cast<double>(s.duration) * LoopCount(s);
}

// An endless tween never ends here. With a duration of 1 and one loop, a time of 0.9999995 already
// counts as ended.
bool Ended(const TweenSlot& s, double time) {
    return s.loops >= 0 && time >= FullDuration(s) - TimeEpsilon;
}

struct LoopPoint {
    int loop;
    double local; // time inside the loop, 0..duration
};

// Splits a time into loop and remainder: with a duration of 2, time 5 is loop 2 at local 1. The
// end is tested first because a plain division would name one loop too many: three loops of 2
// seconds at time 6 must give loop 2 at local 2, not loop 3 at 0.
LoopPoint Locate(const TweenSlot& s, double time) {
    const double d = s.duration;
    if (Ended(s, time)) return {LoopCount(s) - 1, d};
    if (d <= 0.0) return {0, 0.0};
    const double loops = std::floor(time / d);
    // The cap keeps the conversion to int in range when an endless tween has a tiny duration.
    const int loop = loops > 1e9 ? 1000000000 : static_cast<int>(loops);
    return {loop, std::clamp(time - loop * d, 0.0, d)};
}

// Loops count from 0, so a yoyo runs backwards in its odd loops; with two loops it finishes at its
// start value.
bool Backward(const TweenSlot& s, int loop) {
    return s.loopType == LoopType::Yoyo && (loop & 1) != 0;
}

// A tween without a target has nothing that could die. Otherwise the token is asked, not the
// target pointer, which may dangle once the object is destroyed.
bool Alive(const TweenSlot& s) {
    return !s.target || (s.token && s.token->object);
}

// The cast is unchecked: the slot's property must have been set together with a target of the
// matching type, and the target must still be alive.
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

// Single numbers travel in x and unused components are zero, so the arithmetic on start and change
// can treat every value as four floats.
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
    // Rotations are read by ReadRotation and never take this route.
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
        // The subtraction yields 0, 1 or 2, which needs PositionX, PositionY and PositionZ to stay
        // adjacent and in this order in the enum.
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
        // Depends on the order of the three LocalPosition axis enumerators in the same way.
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

// Path and jump tweens use this pair of functions: LocalPosition selects local space and every
// other property means world space.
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
    // A rotation is scaled through its angle, so a 90 degree turn with k = 3 becomes 270 degrees
    // about the same axis. Close to zero the axis is not well defined, hence the identity below.
    const float angle = glm::angle(d);
    if (angle < 1e-6f) return QuaternionIdentity;
    return glm::angleAxis(angle * static_cast<float>(k), glm::axis(d));
}

} // namespace

// Registering the system lets handles, which hold only a serial, find it again through FromSerial.
TweenSystem::TweenSystem(Scene& scene) : SceneSystem(scene), _serial(g_nextSerial++) {
    Systems().push_back(this);
}

TweenSystem::~TweenSystem() {
    auto& systems = Systems();
    systems.erase(std::remove(systems.begin(), systems.end(), this), systems.end());
}

// A handle that outlives its scene gets null here, because the destructor took the system off the
// list.
TweenSystem* TweenSystem::FromSerial(std::uint32_t serial) {
    if (serial == 0) return nullptr;
    for (TweenSystem* system : Systems())
        if (system->_serial == serial) return system;
    return nullptr;
}

void TweenSystem::Grow() {
    const auto base = static_cast<std::uint32_t>(_chunks.size() * ChunkSize);
    // Each chunk is a separate allocation that stays put when the outer vector grows, so
    // references to slots survive a callback that creates more tweens.
    _chunks.push_back(std::make_unique<TweenSlot[]>(ChunkSize));
    _free.reserve(_free.size() + ChunkSize);
    _active.reserve(Capacity());
    _dead.reserve(Capacity());
    // Lowest index on top, so slots are handed out in order.
    for (size_t i = ChunkSize; i-- > 0;) {
        TweenSlot& slot = _chunks.back()[i];
        slot.index = base + static_cast<std::uint32_t>(i);
        _free.push_back(slot.index);
    }
}

// Takes a free slot and relies on Free having reset it, so only fields that differ from the
// defaults are set. A sequence starts out linear because its ease bends the whole timeline on top
// of the eases of the tweens inside.
TweenSlot& TweenSystem::Acquire(Object* target, TweenKind kind) {
    if (_free.empty()) Grow();
    TweenSlot& s = At(_free.back());
    _free.pop_back();
    s.used = true;
    s.kind = kind;
    s.ease = kind == TweenKind::Sequence ? Ease::Linear : Ease::OutQuad;
    s.createdFrame = _scene.GetClock().frameCount;
    s.target = target;
    if (target) {
        s.token = target->Token();
        // For a component the holder is its scene object, for a scene object it is the object
        // itself; for anything else both pointers stay null, which OnSubtree takes to mean an
        // asset.
        s.logContext = dynamic_cast<const Component*>(target);
        s.holder = s.logContext ? &s.logContext->GetSceneObject() : dynamic_cast<const SceneObject*>(target);
    }
    _active.push_back(s.index);
    return s;
}

// The generation tells a reused slot from the one the handle was made for; MarkDead raises it, so
// handles go stale at the moment of the kill and not only when the slot is freed.
TweenSlot* TweenSystem::Resolve(std::uint32_t index, std::uint32_t generation) {
    if (index >= Capacity()) return nullptr;
    TweenSlot& s = At(index);
    return s.used && !s.killed && s.generation == generation ? &s : nullptr;
}

// Nested tweens are left out, so a sequence counts as one whatever it holds.
size_t TweenSystem::ActiveCount() const {
    size_t count = 0;
    for (std::uint32_t index : _active) {
        const TweenSlot& s = At(index);
        if (s.used && !s.killed && s.parent == NoSlot) ++count;
    }
    return count;
}

void TweenSystem::Update() {
    const Clock& clock = _scene.GetClock();
    // Tweens made by callbacks during this pass are appended and wait for the next frame.
    const size_t count = _active.size();
    for (size_t i = 0; i < count; ++i) {
        TweenSlot& s = At(_active[i]);
        if (!s.used || s.killed || s.parent != NoSlot || s.paused) continue;
        // The frame that made the tween does not count towards its time.
        if (s.createdFrame == clock.frameCount) continue;
        s.elapsed += s.unscaled ? clock.unscaledDeltaTime : clock.deltaTime;
        // The delay passes once, before the first loop. What is left of the frame carries over:
        // with a delay of 0.5 and 0.6 elapsed the tween begins at 0.1.
        const double time = s.elapsed - s.delay;
        if (time < -TimeEpsilon) continue;
        Advance(s, std::max(time, 0.0));
    }
    // Slots are freed only after the loop, since Advance and the functions below it hold
    // references to them while callbacks run.
    Recycle();
}

// Plays one frame of a top-level tween: move, then OnUpdate, then the end check and OnComplete.
// Nested tweens do not come through here, because ending one must not retire it while its sequence
// may still play it again.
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

// Returns false when the target is gone or when reading or writing the value threw; the callers
// then mark the slot dead. For a yoyo of duration 2 at time 2.5, the loop is 1, local is 0.5 and
// the fraction 0.25 turns into 0.75.
bool TweenSystem::GotoValue(TweenSlot& s, double time) {
    if (!Alive(s)) return false; // silently: the target was destroyed
    if (!s.started && !Startup(s)) return false;
    const LoopPoint point = Locate(s, time);
    const double d = s.duration;
    const bool backward = Backward(s, point.loop);
    // Without a duration the tween goes straight to the end of its loop, which also avoids
    // dividing by zero.
    double fraction = d > 0.0 ? point.local / d : 1.0;
    if (backward) fraction = 1.0 - fraction;
    const float eased = Easing::Evaluate(s.ease, static_cast<float>(fraction));
    s.loopIndex = point.loop;
    s.position = time;
    return Apply(s, eased, s.loopType == LoopType::Incremental ? point.loop : 0);
}

// Runs on the first move, not when the tween is made, so a tween that follows another starts from
// where that one left the target. If an accessor throws, started stays false and the tween is
// dropped.
bool TweenSystem::Startup(TweenSlot& s) {
    try {
        switch (s.kind) {
        case TweenKind::Value:
            if (s.valueKind == ValueKind::Quaternion) {
                s.startRotation = ReadRotation(s);
                if (s.lookAt) {
                    const Vector3 from = TransformOf(s).Position();
                    // For a look-at, end holds the world position to look at until it is turned
                    // into a rotation here.
                    Quaternion look = Math::LookRotation(Unpack3(s.end) - from, s.up);
                    if (s.axisConstraint != AxisConstraint::None) {
                        // Only the chosen angle turns; the others keep the start's.
                        Vector3 angles = Math::EulerAngles(s.startRotation);
                        const Vector3 target = Math::EulerAngles(look);
                        // Needs the constraint's enumerators to be numbered from 1 in the order x,
                        // y, z, since the result indexes the angles.
                        const int axis = static_cast<int>(s.axisConstraint) - 1;
                        angles[axis] = target[axis];
                        look = Math::Euler(angles);
                    }
                    s.endRotation = look;
                } else if (s.relative) {
                    // The given rotation goes on the right, so it turns about the target's own
                    // axes.
                    s.endRotation = s.startRotation * s.endRotation;
                }
            } else if (s.valueKind == ValueKind::Euler) {
                s.startRotation = ReadRotation(s);
                const Vector3 from = Math::EulerAngles(s.startRotation);
                const Vector3 to = Unpack3(s.end);
                s.start = Pack(from);
                Vector3 change = to;
                // FastBeyond360 keeps the plain difference, so going from 10 to 370 is a full
                // turn. The axis-add modes skip both branches and use the given angles as the turn
                // itself, relative or not.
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
                // Both cases end up as start plus change, so Apply needs no knowledge of relative.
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
            // Waypoint 0 is a place kept for the current position, so the list must not be empty;
            // that is also why the relative shift above begins at index 1.
            points[0] = from;
            s.path.Build(s.pathType, s.resolution);
            s.start = Pack(from);
            // Apply uses the offset from first to last point to move each incremental loop on from
            // where the previous one ended.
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

// Writes the value for an eased fraction plus a number of whole loops already added. An
// incremental tween from 0 to 10 in loop 2 at eased 0.5 has progress 2.5 and writes 25.
bool TweenSystem::Apply(TweenSlot& s, float eased, int increments) {
    const float progress = eased + static_cast<float>(increments);
    try {
        switch (s.kind) {
        case TweenKind::Value:
            if (s.valueKind == ValueKind::Quaternion) {
                Quaternion q = glm::slerp(s.startRotation, s.endRotation, eased);
                // Rotations cannot be scaled by progress, so the full turn from start to end is
                // raised to the loop count and put in front.
                if (increments) q = Power(s.endRotation * glm::inverse(s.startRotation), increments) * q;
                WriteRotation(s, q);
            } else if (s.valueKind == ValueKind::Euler) {
                // Scaling the angles before building the quaternion is what lets a turn go beyond
                // 360 degrees; blending two quaternions would lose the extra turns.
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
                // Only the written value is rounded. Start and change stay exact, so rounding does
                // not build up from frame to frame.
                if (s.snapping) v = glm::round(v);
                WriteValue(s, v);
            }
            break;
        case TweenKind::Path: {
            // Evaluate clamps its argument, so an ease that overshoots stops at the ends of the
            // path instead of leaving it.
            Vector3 p = s.path.Evaluate(eased) + Unpack3(s.change) * static_cast<float>(increments);
            if (s.snapping) p = glm::round(p);
            WritePosition(s, p);
            break;
        }
        case TweenKind::Jump: {
            // Each hop is a parabola over its share of the (eased) progress, peaking at the jump power;
            // the straight line from start to end carries it.
            Vector3 p = Unpack3(s.start) + Unpack3(s.change) * progress;
            // With two jumps and eased 0.25, hops and f are both 0.5 and the height is the full
            // jump power. At eased 1 f is 0, so the last hop lands on the end. The clamp stops an
            // overshooting ease from beginning another hop, though the straight line still
            // overshoots.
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

// Returns false only when the owner is gone. A sequence killed by a callback still returns true,
// so callers have to compare the generation before they rely on the result.
bool TweenSystem::GotoSequence(TweenSlot& s, double time) {
    if (!Alive(s)) return false; // silently: its owner was destroyed
    s.started = true;
    const std::uint32_t generation = s.generation;
    const LoopPoint point = Locate(s, time);
    // Driven backwards past a loop boundary by an outer yoyo: start the loops over.
    if (point.loop < s.loopIndex) {
        Rewind(s);
        s.loopIndex = 0;
    }
    // Each loop that ended since the last frame is played to its end before turning.
    while (s.loopIndex < point.loop) {
        // A backward yoyo loop finishes at 0, the others at the full duration. Skipping this would
        // lose callbacks and end values that a long frame jumped over.
        if (!Drive(s, Backward(s, s.loopIndex) ? 0.0 : s.duration)) return true;
        ++s.loopIndex;
        // A yoyo turns round where it stands; the other loop types go back to the beginning, with
        // items put back and callbacks armed again.
        if (s.loopType != LoopType::Yoyo) Rewind(s);
        if (s.generation != generation) return true;
    }
    const double d = s.duration;
    double fraction = d > 0.0 ? point.local / d : 0.0;
    if (Backward(s, point.loop)) fraction = 1.0 - fraction;
    // The ease shapes the position within one loop of the timeline, so it changes the pace of
    // everything inside.
    const double position = d > 0.0 ? d * Easing::Evaluate(s.ease, static_cast<float>(fraction)) : 0.0;
    Drive(s, position);
    s.position = time;
    return true;
}

// Moves the timeline to a position and returns false if a callback killed the sequence on the way.
// Forwards the items run in start order and backwards in reverse, so when several touch the same
// target, the later one has the last word going forward and the earlier one going back.
bool TweenSystem::Drive(TweenSlot& s, double position) {
    const std::uint32_t generation = s.generation;
    const bool forward = position >= s.timeline;
    // Items never change once a sequence has started, so indices stay valid through callbacks.
    const size_t count = s.items.size();
    if (forward) {
        for (size_t i = 0; i < count; ++i) {
            SequenceItem& item = s.items[i];
            if (item.callback) {
                if (!item.reached && position >= item.at - TimeEpsilon) {
                    // Marked before the call, so the callback cannot be started a second time from
                    // within itself.
                    item.reached = true;
                    Invoke(item.callback, ContextOf(s), "sequence callback");
                }
            } else if (item.slot != NoSlot) {
                DriveChild(s, item, position, true);
            }
            if (s.generation != generation) return false;
        }
    } else {
        for (size_t i = count; i-- > 0;) {
            SequenceItem& item = s.items[i];
            if (item.callback) {
                // Moving back over a callback does not run it but arms it for the next forward
                // pass.
                if (item.reached && position < item.at - TimeEpsilon) item.reached = false;
            } else if (item.slot != NoSlot) {
                DriveChild(s, item, position, false);
            }
            if (s.generation != generation) return false;
        }
    }
    s.timeline = position;
    return true;
}

void TweenSystem::DriveChild(TweenSlot& s, SequenceItem& item, double position, bool forward) {
    TweenSlot& child = At(item.slot);
    // An unstarted tween is left alone until its time comes, so its start value is read only then;
    // going backwards it has nothing to undo.
    if (!child.started && (!forward || position < item.at - TimeEpsilon)) return; // not reached yet
    // An item at 1 with length 2 is at local 1.5 when the timeline is at 2.5, and stays at 2 for
    // any later position.
    double local = std::clamp(position - item.at, 0.0, item.length);
    // Within rounding of its end it is at its end, so a finished tween is not applied again next frame
    // over a value someone else has set since.
    if (local >= item.length - TimeEpsilon) local = item.length;
    // A tween resting at either end of its range is not written again, which leaves its target
    // free for other items.
    if (child.started && local == child.position) return;
    const std::uint32_t generation = s.generation;
    const bool alive = Goto(child, local);
    if (s.generation != generation) return; // a callback inside killed the sequence
    if (!alive) {
        // Its target is gone: it dies alone and the sequence goes on.
        MarkDead(child);
        item.slot = NoSlot;
        return;
    }
    if (child.onUpdate) {
        Invoke(child.onUpdate, ContextOf(child), "tween OnUpdate");
        if (s.generation != generation) return;
    }
    const bool atEnd = local >= item.length - TimeEpsilon;
    // The flag lets OnComplete run once per arrival at the end. It is cleared when the tween moves
    // back off its end or when the sequence rewinds.
    if (forward && atEnd && !child.completeFired) {
        child.completeFired = true;
        if (child.onComplete) Invoke(child.onComplete, ContextOf(child), "tween OnComplete");
    } else if (!forward && !atEnd) {
        child.completeFired = false;
    }
}

// Puts items back in reverse order, so when several moved the same target, the earliest writes
// last and its start value remains. Children stay started and keep the start values they read
// first, so each restarted loop repeats the same motion.
void TweenSystem::Rewind(TweenSlot& s) {
    for (size_t i = s.items.size(); i-- > 0;) {
        SequenceItem& item = s.items[i];
        item.reached = false;
        if (item.slot == NoSlot) continue;
        TweenSlot& child = At(item.slot);
        child.completeFired = false;
        if (!child.started) continue;
        if (child.kind == TweenKind::Sequence) {
            Rewind(child);
            child.loopIndex = 0;
            // No local time equals -1, so the check in DriveChild cannot take the nested sequence
            // for already up to date.
            child.position = -1;
        } else if (!GotoValue(child, 0.0)) {
            MarkDead(child);
            item.slot = NoSlot;
        }
    }
    s.timeline = -1;
}

void TweenSystem::Kill(TweenSlot& s, bool complete) {
    if (!s.used || s.killed) return;
    if (s.parent != NoSlot) {
        Log::Warning("A tween inside a sequence is killed with its sequence, not on its own", s.logContext);
        return;
    }
    if (!complete) {
        MarkDead(s);
        return;
    }
    // An endless tween completes the loop it is in.
    if (s.loops < 0) s.loops = s.loopIndex + 1;
    const std::uint32_t generation = s.generation;
    // Goes straight to the end, past any delay left, and reads the start value first if the tween
    // had not begun. OnUpdate does not run on this route.
    const bool alive = Goto(s, FullDuration(s));
    if (s.generation != generation) return;
    // As in Advance, the slot is dead before OnComplete runs, so the callback cannot complete it
    // again through its handle.
    MarkDead(s);
    if (alive && s.onComplete) Invoke(s.onComplete, s.logContext, "tween OnComplete");
}

bool TweenSystem::Matches(const TweenSlot& s, const Object& target) const {
    // The token check comes before any comparison of addresses, since a new object may occupy the
    // memory of a destroyed target.
    if (!s.target || !s.token || !s.token->object) return false;
    // A scene object stands for tweens of its components (its Transform, a renderer's image...).
    return s.target == &target || s.holder == &target;
}

// A nested tween without a component of its own is reported under the nearest enclosing sequence
// that has one.
const Component* TweenSystem::ContextOf(const TweenSlot& s) const {
    const TweenSlot* at = &s;
    while (!at->logContext && at->parent != NoSlot)
        at = &At(at->parent);
    return at->logContext;
}

// A sequence goes as a whole when it holds a tween on the target at any depth; killing it kills what it
// holds, so it counts once however many such tweens it has.
int TweenSystem::KillTarget(const Object& target, bool complete) {
    int killed = 0;
    const size_t count = _active.size(); // completing may start tweens; they are not this kill's
    // The index is needed because OnComplete may append to _active, which would upset iterators.
    for (size_t i = 0; i < count; ++i) {
        TweenSlot& s = At(_active[i]);
        if (!s.used || s.killed || s.parent != NoSlot) continue;
        if (!Holds(s, [&](const TweenSlot& slot) { return Matches(slot, target); })) continue;
        Kill(s, complete);
        ++killed;
    }
    return killed;
}

// A tween on an object or component belongs to the subtree if climbing the parents from its holder
// reaches the root. Only a tween on an asset needs the materials, so they are gathered on the
// first such tween and reused for the rest of the same ObjectDeactivated call.
bool TweenSystem::OnSubtree(const TweenSlot& s, const SceneObject& root, bool& materialsCollected) {
    if (!s.target || !s.token || !s.token->object) return false;
    if (s.holder) {
        for (const SceneObject* object = s.holder; object; object = object->ParentObject())
            if (object == &root) return true;
        return false;
    }
    // Materials are assets: only those the subtree's renderers own are its own.
    if (!materialsCollected) {
        materialsCollected = true;
        root.VisitDepthFirst(true, [this](const SceneObject& o) {
            for (const auto& c : o.Components())
                if (auto* renderer = dynamic_cast<Renderer*>(c.get()); renderer && renderer->HasOwnMaterial())
                    _hiddenMaterials.push_back(&renderer->OwnMaterial());
            return true;
        });
    }
    return std::find(_hiddenMaterials.begin(), _hiddenMaterials.end(), s.target) != _hiddenMaterials.end();
}

void TweenSystem::ObjectDeactivated(SceneObject& root) {
    // Leaves early when there is nothing to stop or when the object is active after all.
    if (_active.empty() || root.ActiveInHierarchy()) return; // an OnDisable may have switched it back on
    bool materialsCollected = false;
    // The list is shared scratch storage, emptied before and after so that no material pointers
    // remain between calls.
    _hiddenMaterials.clear();
    for (std::uint32_t index : _active) {
        TweenSlot& s = At(index);
        if (!s.used || s.killed || s.parent != NoSlot) continue;
        if (Holds(s, [&](const TweenSlot& slot) { return OnSubtree(slot, root, materialsCollected); }))
            MarkDead(s); // no callbacks run, so _active cannot change under this loop
    }
    _hiddenMaterials.clear();
}

// Tweens that an OnComplete starts during the loop lie beyond the count taken here and survive.
int TweenSystem::KillAll(bool complete) {
    int killed = 0;
    const size_t count = _active.size();
    for (size_t i = 0; i < count; ++i) {
        TweenSlot& s = At(_active[i]);
        if (!s.used || s.killed || s.parent != NoSlot) continue;
        Kill(s, complete);
        ++killed;
    }
    return killed;
}

// Paused and still delayed tweens count too, as does a sequence holding a tween on the target.
bool TweenSystem::IsTweening(const Object& target) const {
    for (std::uint32_t index : _active) {
        const TweenSlot& s = At(index);
        if (s.used && !s.killed && s.parent == NoSlot &&
            Holds(s, [&](const TweenSlot& slot) { return Matches(slot, target); }))
            return true;
    }
    return false;
}

bool TweenSystem::Editable(const TweenSlot& sequence) const {
    if (sequence.kind != TweenKind::Sequence) return false;
    // Elapsed time is tested as well because a sequence waiting out its delay has not started yet
    // but is already closed to changes. Drive relies on the item list staying as it is from then
    // on.
    if (sequence.started || sequence.elapsed > 0.0 || sequence.parent != NoSlot) {
        Log::Error("A sequence cannot be changed once it has started or been put into another sequence");
        return false;
    }
    return true;
}

void TweenSystem::AddItem(TweenSlot& sequence, SequenceItem item) {
    // Start order, and insertion order among equal starts.
    auto it = std::upper_bound(sequence.items.begin(), sequence.items.end(), item.at,
                               [](double at, const SequenceItem& other) { return at < other.at; });
    // The duration grows only when the new item ends later than everything before it: adding 1 to
    // 4 to a sequence of length 3 makes it 4.
    sequence.duration =
        static_cast<float>(std::max(static_cast<double>(sequence.duration), item.at + item.length));
    sequence.items.insert(it, std::move(item));
}

bool TweenSystem::Insert(TweenSlot& sequence, TweenSlot& child, double at) {
    if (!Editable(sequence)) return false;
    // A sequence cannot end up inside itself: it is refused directly here, and Editable turns away
    // one that already has a parent, so no longer cycle can form.
    if (&child == &sequence || child.parent != NoSlot || child.started || child.elapsed > 0.0) {
        Log::Error("A tween can join one sequence only, before it has started");
        return false;
    }
    // An endless child would have no end on the timeline, so it gets one loop before its length is
    // worked out.
    if (child.loops < 0) child.loops = 1;
    // From here on Update skips the child and Recycle drops it from _active; it is reached through
    // the sequence's items alone.
    child.parent = sequence.index;
    SequenceItem item;
    // The delay becomes part of the start time and is not waited for again. Inserted at 2 with
    // delay 0.5, duration 1 and 3 loops, the child plays from 2.5 to 5.5.
    item.at = std::max(0.0, at) + child.delay;
    item.length = static_cast<double>(child.duration) * LoopCount(child);
    item.slot = child.index;
    // Remembers the requested time without the delay, so a joined tween does not inherit its
    // neighbour's delay.
    sequence.lastInsert = std::max(0.0, at);
    AddItem(sequence, std::move(item));
    return true;
}

bool TweenSystem::Prepend(TweenSlot& sequence, TweenSlot& child) {
    if (!Editable(sequence)) return false;
    // Room is made first and the child then goes in at 0. Delay 0.5, duration 1 and 2 loops move
    // the existing items by 2.5. Endless counts as one loop, as Insert will make it.
    const double shift =
        child.delay + static_cast<double>(child.duration) * (child.loops < 0 ? 1 : LoopCount(child));
    if (!PrependInterval(sequence, shift)) return false;
    if (!Insert(sequence, child, 0.0)) return false;
    return true;
}

bool TweenSystem::InsertCallback(TweenSlot& sequence, double at, std::function<void()> callback) {
    if (!Editable(sequence) || !callback) return false;
    SequenceItem item;
    // The item has no length, but a callback past the end still extends the sequence up to its
    // time. lastInsert stays unchanged, so a callback does not alter where Join inserts.
    item.at = std::max(0.0, at);
    item.callback = std::move(callback);
    AddItem(sequence, std::move(item));
    return true;
}

bool TweenSystem::AppendInterval(TweenSlot& sequence, double seconds) {
    if (!Editable(sequence)) return false;
    // A gap needs no item; the longer duration is enough. Negative seconds count as none.
    sequence.duration += static_cast<float>(std::max(0.0, seconds));
    return true;
}

bool TweenSystem::PrependInterval(TweenSlot& sequence, double seconds) {
    if (!Editable(sequence)) return false;
    seconds = std::max(0.0, seconds);
    // All items move by the same amount, so their start order holds without sorting.
    for (SequenceItem& item : sequence.items)
        item.at += seconds;
    sequence.duration += static_cast<float>(seconds);
    sequence.lastInsert = 0.0;
    return true;
}

// Retires a slot together with all it holds. The early return keeps a slot from entering _dead
// twice, and the contents stay in place until Free, so a callback that kills its own tween does
// not destroy itself while running.
void TweenSystem::MarkDead(TweenSlot& s) {
    if (!s.used || s.killed) return;
    s.killed = true;
    ++s.generation;
    _dead.push_back(s.index);
    for (SequenceItem& item : s.items)
        if (item.slot != NoSlot) MarkDead(At(item.slot));
}

void TweenSystem::Recycle() {
    _active.erase(std::remove_if(_active.begin(), _active.end(),
                                 [this](std::uint32_t index) {
                                     const TweenSlot& s = At(index);
                                     // Nested slots leave the list as well, though still in use;
                                     // their sequence keeps them and retires them through
                                     // MarkDead. The filter runs before Free, which wipes the
                                     // flags it looks at.
                                     return !s.used || s.killed || s.parent != NoSlot;
                                 }),
                  _active.end());
    // Freeing destroys callbacks and their captures; should that kill more tweens, the list grows under
    // this loop, hence the index.
    for (size_t i = 0; i < _dead.size(); ++i)
        Free(At(_dead[i]));
    _dead.clear();
}

void TweenSystem::Free(TweenSlot& s) {
    if (!s.used) return;
    const std::uint32_t index = s.index;
    const std::uint32_t generation = s.generation;
    // Both containers are moved out, emptied and put back after the reset, so the slot loses its
    // contents but keeps the allocated storage.
    std::vector<SequenceItem> items = std::move(s.items);
    items.clear();
    TweenPath path = std::move(s.path);
    path.Clear();
    s = TweenSlot{};
    s.index = index;
    // Starting again at generation 1 would let old handles match the slot's next user.
    s.generation = generation;
    s.items = std::move(items);
    s.path = std::move(path);
    // Offered for reuse last, when the slot is fully reset.
    _free.push_back(index);
}

// Gives callers no sign of failure, unlike the custom accessors, whose exceptions are caught in
// Startup and Apply and end the tween.
void TweenSystem::Invoke(const std::function<void()>& callback, const Component* context, const char* what) {
    RunGuarded(context, what, callback);
}

} // namespace Engine
