// The easing curves a tween maps its time through: Robert Penner's set, each taking the fraction of the
// duration that has passed (0..1) to the fraction of the change to show.
#pragma once

namespace Engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

class Easing {
public:
    // The eased fraction at `t`. t is clamped to 0..1 and the ends are exact (0 and 1) for every curve, so
    // a finished tween lands on its end value; Back and Elastic overshoot in between.
    static float Evaluate(Ease ease, float t);

    // The overshoot of the Back curves (10% past the end for OutBack).
    static constexpr float BackOvershoot = 1.70158f;
};

} // namespace Engine
