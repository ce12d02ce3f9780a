#include "Engine/Animation/FigurePose.h"

#include <fmt/format.h>

#include "Engine/Animation/Animator.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"

namespace Engine {

namespace {
constexpr float TwoPi = 6.28318530718f;
constexpr float MovingSpeed = 0.05f; // metres a second under which a figure without a walking pose stands

// How far a pose moves toward `target` in `dt` when it takes `ease` seconds all the way.
float Approach(float current, float target, float ease, float dt) {
    // With an ease of 0.1 and a dt of 0.02 the step is 0.2, so a weight takes five frames from 0
    // to 1. An ease of zero jumps to the target and avoids the division.
    return ease > 0 ? Math::MoveTowards(current, target, dt / ease) : target;
}
} // namespace

void FigurePose::RegisterFields(Fields<FigurePose>& fields) {
    fields.Field("leftArm", &FigurePose::leftArm)
        .Help("the left arm's joint, turned to swing, fire and fall");
    fields.Field("rightArm", &FigurePose::rightArm)
        .Help("the right arm's joint, turned to swing, fire and fall");
    fields.Field("leftLeg", &FigurePose::leftLeg).Help("the left leg's joint, swung while walking");
    fields.Field("rightLeg", &FigurePose::rightLeg).Help("the right leg's joint, swung while walking");
    fields.Field("carried", &FigurePose::carried)
        .Help("objects beside the figure (weapons held in front) that fall with it");
    fields.Field("holdingArm", &FigurePose::holdingArm)
        .Help("the arm whose hand holds the carried objects; none: they only fall with the figure");
    fields.Field("holdingArmSwing", &FigurePose::holdingArmSwing)
        .Range(0, 1)
        .Help("share of the walking swing the holding arm keeps (0 still, 1 like the other)");
    fields.Field("walkingSpeedParameter", &FigurePose::walkingSpeedParameter)
        .Help("the animator float read as the walking speed");
    fields.Field("walkingParameter", &FigurePose::walkingParameter)
        .Help("the animator bool that says the figure walks");
    fields.Field("firingParameter", &FigurePose::firingParameter)
        .Help("the animator bool that says the figure fires");
    fields.Field("deadParameter", &FigurePose::deadParameter)
        .Help("the animator bool that says the figure is dead");
    fields.Field("swingPerSpeed", &FigurePose::swingPerSpeed)
        .Range(0, 1000)
        .Help("degrees of walking swing each way per unit of walking speed");
    fields.Field("maxSwing", &FigurePose::maxSwing)
        .Range(0, 90)
        .Help("the most degrees the walking swing goes each way");
    fields.Field("strideRate", &FigurePose::strideRate)
        .Range(0, 10)
        .Help("strides a second at walking speed 0");
    fields.Field("strideRatePerSpeed", &FigurePose::strideRatePerSpeed)
        .Range(0, 100)
        .Help("strides a second added per unit of walking speed");
    fields.Field("walkEase", &FigurePose::walkEase)
        .Range(0, 10)
        .Help("seconds the walking swing eases in and out over");
    fields.Field("firingArmAngle", &FigurePose::firingArmAngle)
        .Range(-180, 180)
        .Help("degrees both arms turn about X to fire (negative is forward and up)");
    fields.Field("firingArmInward", &FigurePose::firingArmInward)
        .Range(-90, 90)
        .Help("degrees the firing arms turn toward the middle");
    fields.Field("fireEase", &FigurePose::fireEase)
        .Range(0, 10)
        .Help("seconds the arms take to come up to fire and go down");
    fields.Field("fallAngle", &FigurePose::fallAngle)
        .Range(-180, 180)
        .Help("degrees the dead figure turns about X (negative falls on its back)");
    fields.Field("lieHeight", &FigurePose::lieHeight)
        .Range(-10, 10)
        .Help("world units the dead figure rises so that it lies on the ground");
    fields.Field("deadDuration", &FigurePose::deadDuration)
        .Range(0, 10)
        .Help("seconds of the fall, easing out");
}

FigurePose::Pose FigurePose::BindPose(const Animator* animator, const std::string& name, bool isFloat) {
    Pose pose;
    if (name.empty()) return {Source::None, 0};
    const AnimatorStateMachine* controller = animator ? animator->Controller().get() : nullptr;
    if (!controller) return {Source::Unknown, 0};
    pose.id = Animator::ParameterId(name);
    const int parameter = controller->FindParameter(pose.id);
    const auto wanted = isFloat ? AnimatorParameterType::Float : AnimatorParameterType::Bool;
    if (parameter >= 0 && controller->Parameters()[static_cast<size_t>(parameter)].type == wanted) {
        pose.source = Source::Parameter;
    } else if (!isFloat && controller->FindState(name) >= 0) {
        pose.source = Source::State;
    } else {
        pose.source = Source::Unknown;
        Log::Warning(fmt::format("FigurePose on \"{}\": the animator has no {} named '{}'; that pose is not "
                                 "shown",
                                 GetSceneObject().Name(),
                                 isFloat ? "float parameter" : "bool parameter or state", name),
                     this);
    }
    return pose;
}

void FigurePose::Bind(const Animator* animator) {
    const void* controller = animator ? animator->Controller().get() : nullptr;
    // _started lets the first frame through even when there is no controller, as null equals the
    // initial _boundController. Later frames return here unless the controller changed, which also
    // keeps BindPose from repeating its warnings each frame.
    if (controller == _boundController && _started) return;
    _boundController = controller;
    _speedPose = BindPose(animator, walkingSpeedParameter, true);
    _walkPose = BindPose(animator, walkingParameter, false);
    _firePose = BindPose(animator, firingParameter, false);
    _deadPose = BindPose(animator, deadParameter, false);
}

bool FigurePose::Holds(const Animator* animator, const Pose& pose, const std::string& name) const {
    if (!animator) return false;
    switch (pose.source) {
    case Source::Parameter:
        return animator->GetBool(pose.id);
    case Source::State:
        return animator->CurrentStateName() == name;
    default:
        return false;
    }
}

void FigurePose::Turn(Ref<Transform>& limb, Limb& state, const char* field, const Quaternion& turn) {
    if (!limb) {
        if (!state.warned)
            Log::Warning(fmt::format("FigurePose on \"{}\": no {}; that limb is not posed",
                                     GetSceneObject().Name(), field),
                         this);
        state.warned = true;
        return;
    }
    // Rest is taken once, before this component first turns the limb. Reading it again later would
    // take a posed rotation for rest.
    if (!state.captured) {
        state.rest = limb->LocalRotation();
        state.captured = true;
    }
    // Rest comes first in the product so that the turn is about the limb's own axes, not its
    // parent's.
    limb->SetLocalRotation(state.rest * turn);
}

void FigurePose::OnLateFrame() {
    Transform& transform = GetTransform();
    if (!_animator) _animator = GetComponent<Animator>();
    if (!_animator) _animator = GetComponentInParent<Animator>();
    const Animator* animator = _animator.Get();
    Bind(animator);

    const float dt = Time::DeltaTime();
    const Vector3 position = transform.Position();
    if (!_fallen) {
        _restRotation = transform.LocalRotation();
        _restPosition = transform.LocalPosition();
    }
    // Held objects are placed here every frame, so their authored poses are taken only once; the others
    // are taken while the figure stands, so that whoever moves them then is followed.
    const bool held = holdingArm && (holdingArm == leftArm || holdingArm == rightArm);
    if ((!_fallen && !held) || (held && (!_carriedHeld || _carriedRest.size() != carried.size()))) {
        _carriedRest.resize(carried.size());
        for (size_t i = 0; i < carried.size(); ++i)
            if (carried[i]) _carriedRest[i] = {carried[i]->LocalPosition(), carried[i]->LocalRotation()};
        _carriedHeld = held;
    }
    if (!_started) {
        _lastPosition = position;
        _started = true;
    }

    float speed = 0.0f;
    if (_speedPose.source == Source::Parameter && animator) {
        speed = animator->GetFloat(_speedPose.id);
    } else if (dt > 0) {
        Vector3 moved = position - _lastPosition;
        moved.y = 0;
        speed = Math::Length(moved) / dt;
    }
    _lastPosition = position;

    const bool dead = Holds(animator, _deadPose, deadParameter);
    const bool walking = !dead && (_walkPose.source == Source::Parameter || _walkPose.source == Source::State
                                       ? Holds(animator, _walkPose, walkingParameter)
                                       : speed > MovingSpeed);
    const bool firing = !dead && Holds(animator, _firePose, firingParameter);

    const float swingTarget = walking ? std::min(maxSwing, swingPerSpeed * speed) : 0.0f;
    _swing = walkEase > 0 ? Math::MoveTowards(_swing, swingTarget, maxSwing * dt / walkEase) : swingTarget;
    if (_swing > 0)
        _phase = std::fmod(_phase + TwoPi * (strideRate + strideRatePerSpeed * speed) * dt, TwoPi);
    _fire = Approach(_fire, firing ? 1.0f : 0.0f, fireEase, dt);
    _dead = Approach(_dead, dead ? 1.0f : 0.0f, deadDuration, dt);

    // Legs swing opposite each other, and each arm opposite the leg on its side.
    const float legSwing = _swing * std::sin(_phase);
    const float armInward = firingArmInward * _fire;
    const bool leftHolds = held && holdingArm == leftArm;
    const bool rightHolds = held && !leftHolds;
    const float leftArmAngle =
        Math::Lerp(-legSwing * (leftHolds ? holdingArmSwing : 1.0f), firingArmAngle, _fire);
    const float rightArmAngle =
        Math::Lerp(legSwing * (rightHolds ? holdingArmSwing : 1.0f), firingArmAngle, _fire);
    Turn(leftArm, _limbs[0], "leftArm", Math::Euler(leftArmAngle, armInward, 0));
    Turn(rightArm, _limbs[1], "rightArm", Math::Euler(rightArmAngle, -armInward, 0));
    Turn(leftLeg, _limbs[2], "leftLeg", Math::Euler(legSwing, 0, 0));
    Turn(rightLeg, _limbs[3], "rightLeg", Math::Euler(-legSwing, 0, 0));

    // The figure's own transform is left to others while it stands; the frame it is up again puts it back.
    if (_dead > 0 || _fallen) {
        const float fallen = 1 - (1 - _dead) * (1 - _dead); // out-quad
        const Quaternion fall = Math::Euler(fallAngle * fallen, 0, 0);
        const Vector3 position = _restPosition + Vector3(0, lieHeight * fallen, 0);
        transform.SetLocalRotation(_restRotation * fall);
        transform.SetLocalPosition(position);
        // The same turn about the figure's origin, in the parent's space they share.
        const Quaternion turn = _restRotation * fall * Math::Inverse(_restRotation);
        for (size_t i = 0; i < carried.size() && i < _carriedRest.size() && !held; ++i) {
            if (!carried[i]) continue;
            const auto& [restPosition, restRotation] = _carriedRest[i];
            carried[i]->SetLocalPosition(position + turn * (restPosition - _restPosition));
            carried[i]->SetLocalRotation(turn * restRotation);
        }
        _fallen = _dead > 0;
    }
    if (held) Hold(Math::Euler(firingArmAngle, leftHolds ? firingArmInward : -firingArmInward, 0));
}

void FigurePose::Hold(const Quaternion& firingTurn) {
    // Poses as (position, rotation) in the space of the figure's parent, which the carried objects share.
    // The hand moves its objects rigidly from where it holds them in the firing pose of the standing figure
    // to where it is now: now · firing⁻¹, applied to each authored pose.
    struct Pose {
        Vector3 p;
        Quaternion q;
        Pose operator*(const Pose& o) const { return {p + q * o.p, q * o.q}; }
        Pose Inverse() const {
            const Quaternion inverse = Math::Inverse(q);
            return {inverse * -p, inverse};
        }
    };
    const Limb& arm = holdingArm == leftArm ? _limbs[0] : _limbs[1];
    const Transform& figure = GetTransform();
    const Pose bodyNow{figure.LocalPosition(), figure.LocalRotation()};
    const Pose bodyStanding{_restPosition, _restRotation};
    const Pose armNow{holdingArm->LocalPosition(), holdingArm->LocalRotation()};
    const Pose armFiring{holdingArm->LocalPosition(),
                         (arm.captured ? arm.rest : holdingArm->LocalRotation()) * firingTurn};
    const Pose move = bodyNow * armNow * (bodyStanding * armFiring).Inverse();
    for (size_t i = 0; i < carried.size() && i < _carriedRest.size(); ++i) {
        if (!carried[i]) continue;
        const Pose now = move * Pose{_carriedRest[i].first, _carriedRest[i].second};
        carried[i]->SetLocalPosition(now.p);
        carried[i]->SetLocalRotation(glm::normalize(now.q));
    }
}

} // namespace Engine
