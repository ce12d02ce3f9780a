// Drives a character's animation from named parameters (bools, floats, ints, triggers): game code only
// sets parameters, and the state machine picks the state to pose. Parameters are addressed by name or by
// the numeric id ParameterId gives, which is the same number for the same name everywhere and in every
// run (32-bit FNV-1a of the name's bytes).
//
// A parameter the machine does not declare, or one of another type, is a content fault: the call does
// nothing and logs one warning per animator and parameter, so a frame-by-frame setter does not flood the
// log. Reading one gives false / 0. A trigger stays set until a transition that tests it fires (which
// consumes it) or ResetTrigger clears it.
//
// The scene's AnimationSystem updates every active animator once a frame, after the routines and before
// the late frame step, on scaled time; a parameter set during the frame's physics steps or frame step is
// therefore seen in the same frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Animation/AnimatorStateMachine.h"
#include "Engine/Core/Component.h"

namespace Engine {

template <class T> class Fields;

class Animator : public Component {
public:
    // Authored fields, for the content loader: "controller" (an animator controller asset by name, taken
    // through SetController) and "speed".
    static void RegisterFields(Fields<Animator>& fields);

    static int ParameterId(std::string_view name);

    // Playback speed multiplier for every state.
    float speed = 1.0f;

    // Takes `controller` and resets every parameter to its default and the state to the default one.
    void SetController(std::shared_ptr<const AnimatorStateMachine> controller);
    const std::shared_ptr<const AnimatorStateMachine>& Controller() const { return _controller; }
    // Parameters back to their defaults, the default state from its start.
    void Rebind();

    void SetBool(std::string_view name, bool value) { SetBool(ParameterId(name), value, name); }
    void SetBool(int id, bool value) { SetBool(id, value, {}); }
    bool GetBool(std::string_view name) const { return GetBool(ParameterId(name), name); }
    bool GetBool(int id) const { return GetBool(id, {}); }
    void SetFloat(std::string_view name, float value) { SetFloat(ParameterId(name), value, name); }
    void SetFloat(int id, float value) { SetFloat(id, value, {}); }
    float GetFloat(std::string_view name) const { return GetFloat(ParameterId(name), name); }
    float GetFloat(int id) const { return GetFloat(id, {}); }
    void SetInteger(std::string_view name, int value) { SetInteger(ParameterId(name), value, name); }
    void SetInteger(int id, int value) { SetInteger(id, value, {}); }
    int GetInteger(std::string_view name) const { return GetInteger(ParameterId(name), name); }
    int GetInteger(int id) const { return GetInteger(id, {}); }
    void SetTrigger(std::string_view name) { SetTriggerValue(ParameterId(name), true, name); }
    void SetTrigger(int id) { SetTriggerValue(id, true, {}); }
    void ResetTrigger(std::string_view name) { SetTriggerValue(ParameterId(name), false, name); }
    void ResetTrigger(int id) { SetTriggerValue(id, false, {}); }
    // Whether a trigger is waiting to be consumed.
    bool IsTriggerSet(std::string_view name) const { return IsTriggerSet(ParameterId(name), name); }
    bool IsTriggerSet(int id) const { return IsTriggerSet(id, {}); }
    bool HasParameter(int id) const;

    // Jumps to a state without a transition; an unknown name logs a warning and changes nothing.
    void Play(std::string_view state, float normalizedTime = 0.0f);

    // Empty when there is no controller.
    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view name) const { return CurrentStateName() == name; }
    // Time in the current state in units of its length: 0 on entry, 1 after one play, and on beyond 1
    // (a looping state repeats its clip; a non-looping one holds its last pose).
    float NormalizedTime() const { return _normalizedTime; }
    // The state fading out after a transition, while IsInTransition.
    bool IsInTransition() const { return _previous >= 0; }
    const std::string& PreviousStateName() const;
    // 0 when a transition fired, 1 when the previous state has faded out.
    float TransitionProgress() const;

    // Advances the state by `deltaTime` seconds and fires at most one transition.
    void Update(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };

    void SetBool(int id, bool value, std::string_view name);
    bool GetBool(int id, std::string_view name) const;
    void SetFloat(int id, float value, std::string_view name);
    float GetFloat(int id, std::string_view name) const;
    void SetInteger(int id, int value, std::string_view name);
    int GetInteger(int id, std::string_view name) const;
    void SetTriggerValue(int id, bool value, std::string_view name);
    bool IsTriggerSet(int id, std::string_view name) const;
    // The value slot of a parameter of one of `types`, or null after the once-only warning.
    Value* Find(int id, std::string_view name, AnimatorParameterType type, bool alsoTrigger = false) const;
    void Warn(int id, std::string_view name, std::string_view problem) const;
    bool Holds(const AnimatorTransition& transition) const;
    void Fire(const AnimatorTransition& transition);

    std::shared_ptr<const AnimatorStateMachine> _controller;
    mutable std::vector<Value> _values; // parallel to the controller's parameters
    mutable std::vector<int> _warned;   // ids already warned about
    int _state = -1;
    float _normalizedTime = 0.0f;
    int _previous = -1;
    float _transitionElapsed = 0.0f;
    float _transitionDuration = 0.0f;
};

} // namespace Engine
