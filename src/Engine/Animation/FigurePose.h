// Poses a character built of primitive shapes from its Animator, so the game sets the same parameters for
// a figure as for a skinned character: arms and legs swing while walking, the arms come up to hold the
// weapon while firing, and the whole figure tips over and lies on the ground when dead.
//
// Each pose reads a bool parameter of its name when the controller declares one, else is held while the
// animator is in the state of that name (enemies die through a trigger into a "Dead" state), else never
// (an empty name; or an unknown one, with one warning). The walking speed comes from a float parameter of
// its name, else from how fast the object moves over the ground (metres a second); without a walking
// pose, the figure walks while it moves.
//
// Limbs turn about their own X axis from the local rotation they had when first posed, so each limb
// object sits at its shoulder or hip with its shape hanging below. The figure's own object tips over about
// its origin (the feet); while it stands, its transform is not touched. Runs in the late frame step, after
// the animators have taken this frame's parameters; the easing runs on scaled time.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Math.h"

namespace Engine {

template <class T> class Fields;
class Animator;
class Transform;

class FigurePose : public Component {
public:
    // Authored fields, for the content loader: the limbs (paths in the template), the parameter names
    // and the numbers below, by their names.
    static void RegisterFields(Fields<FigurePose>& fields);

    Ref<Transform> leftArm;
    Ref<Transform> rightArm;
    Ref<Transform> leftLeg;
    Ref<Transform> rightLeg;
    // Objects beside the figure under the same parent (the weapons held in front) that fall with it.
    std::vector<Ref<Transform>> carried;
    // The arm whose hand holds the carried objects (leftArm or rightArm). Each carried object is authored
    // where that hand holds it in the firing pose, and from then on moves with the hand in every pose: it
    // hangs with the arm at rest, swings with it, comes up with it to fire and falls with the figure.
    // None (or another transform): they stay where they were authored and only fall with the figure.
    Ref<Transform> holdingArm;
    // How much of the walking swing the holding arm keeps (0 holds it still, 1 swings it like the other).
    float holdingArmSwing = 1.0f;

    std::string walkingSpeedParameter = "WalkingSpeed";
    std::string walkingParameter = "IsWalking";
    std::string firingParameter = "IsFiring";
    std::string deadParameter = "IsDead";

    // Walking swing: the amplitude (degrees each way) and the pace (strides a second) grow with the walking
    // speed; the swing eases in and out over walkEase seconds.
    float swingPerSpeed = 70.0f;
    float maxSwing = 40.0f;
    float strideRate = 0.8f;
    float strideRatePerSpeed = 2.0f;
    float walkEase = 0.15f;

    // Firing: both arms turn about X to this angle (negative is forward and up) and toward the middle by
    // firingArmInward degrees, over fireEase seconds.
    float firingArmAngle = -85.0f;
    float firingArmInward = 15.0f;
    float fireEase = 0.1f;

    // Dead: the figure turns about X by fallAngle (negative falls on its back) over deadDuration seconds,
    // easing out, and rises by lieHeight so that it lies on the ground instead of half in it.
    float fallAngle = -90.0f;
    float lieHeight = 0.3f;
    float deadDuration = 0.4f;

    // How far each pose has come in, 0..1; the swing angle of the legs now (the left leg's; positive
    // swings a hanging limb backward).
    float WalkWeight() const { return maxSwing > 0 ? _swing / maxSwing : 0.0f; }
    float FireWeight() const { return _fire; }
    float DeadWeight() const { return _dead; }
    float LegSwing() const { return _swing * std::sin(_phase); }

    void OnLateFrame() override;

private:
    enum class Source { Unknown, None, Parameter, State };
    struct Limb {
        Quaternion rest{1, 0, 0, 0};
        bool captured = false;
        bool warned = false;
    };
    struct Pose {
        Source source = Source::Unknown;
        int id = 0;
    };

    void Bind(const Animator* animator);
    Pose BindPose(const Animator* animator, const std::string& name, bool isFloat);
    bool Holds(const Animator* animator, const Pose& pose, const std::string& name) const;
    void Turn(Ref<Transform>& limb, Limb& state, const char* field, const Quaternion& turn);
    // Puts the carried objects where the holding arm's hand now has them.
    void Hold(const Quaternion& firingTurn);

    Ref<Animator> _animator;
    const void* _boundController = nullptr; // the poses below were looked up in this controller
    Pose _speedPose, _walkPose, _firePose, _deadPose;
    std::array<Limb, 4> _limbs;
    std::vector<std::pair<Vector3, Quaternion>> _carriedRest; // parallel to `carried`
    bool _carriedHeld = false; // _carriedRest holds the authored poses in the hand, taken once
    Quaternion _restRotation{1, 0, 0, 0};
    Vector3 _restPosition{0.0f};
    Vector3 _lastPosition{0.0f};
    bool _started = false;
    bool _fallen = false; // the own transform is tipped over: the rest above is what it comes back to
    float _swing = 0.0f;  // degrees
    float _phase = 0.0f;  // radians
    float _fire = 0.0f;
    float _dead = 0.0f;
};

} // namespace Engine
