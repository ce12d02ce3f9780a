// The authored part of an animator: its parameters with their defaults, its states (each standing for a
// clip with a length) and the transitions between them, conditioned on parameters. One machine is shared
// by every Animator that uses it; the values live in each Animator. Built in code, or loaded as an
// animator controller asset (assets/<Name>.json of type "Engine.AnimatorStateMachine") that an Animator
// names in its "controller" field.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Content/Asset.h"

namespace Engine {

template <class T> class Fields;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    // Authored fields of a controller asset's parameter; a default is given for its own type only.
    static void RegisterFields(Fields<AnimatorParameter>& fields);

    std::string name;
    int id = 0; // Animator::ParameterId(name)
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode {
    If,       // a bool is true, or a trigger is set
    IfNot,    // a bool is false
    Greater,  // a float or int is above the threshold
    Less,     // a float or int is below the threshold
    Equals,   // an int equals the threshold
    NotEqual, // an int differs from the threshold
};

struct AnimatorCondition {
    static void RegisterFields(Fields<AnimatorCondition>& fields);

    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    int parameterId = 0;
    float threshold = 0.0f;
};

struct AnimatorState {
    static void RegisterFields(Fields<AnimatorState>& fields);

    std::string name;
    float length = 1.0f; // seconds of the clip at speed 1
    float speed = 1.0f;
    bool loop = true;
};

struct AnimatorTransition {
    // Authored by state names ("from" absent: from any state); the loaded controller turns them into indices.
    static void RegisterFields(Fields<AnimatorTransition>& fields);

    static constexpr int AnyState = -1;
    int from = AnyState; // a state index, or AnyState
    int to = 0;
    // The names from and to stand for (empty fromState: any state).
    std::string fromState;
    std::string toState;
    // Every condition must hold. A condition on a parameter the machine does not have never holds.
    std::vector<AnimatorCondition> conditions;
    // When set, also waits until the source state's normalized time reaches exitTime.
    bool hasExitTime = false;
    float exitTime = 1.0f;
    // Seconds over which the previous state fades out (for posing; the new state is current at once).
    float duration = 0.25f;
    // Only for transitions from any state: whether it may fire while already in its destination.
    bool canTransitionToSelf = false;

    AnimatorTransition& If(std::string_view parameter);
    AnimatorTransition& IfNot(std::string_view parameter);
    AnimatorTransition& Greater(std::string_view parameter, float threshold);
    AnimatorTransition& Less(std::string_view parameter, float threshold);
    AnimatorTransition& Equals(std::string_view parameter, int value);
    AnimatorTransition& NotEqual(std::string_view parameter, int value);
    AnimatorTransition& ExitTime(float normalizedTime);
    AnimatorTransition& Duration(float seconds);

private:
    AnimatorTransition& Add(AnimatorConditionMode mode, std::string_view parameter, float threshold);
};

class AnimatorStateMachine : public Asset {
public:
    explicit AnimatorStateMachine(std::string name = "Animator Controller");

    // Authored fields of a controller asset: "parameters", "states", "defaultState" (the first state when
    // absent) and "transitions".
    static void RegisterFields(Fields<AnimatorStateMachine>& fields);
    // Refuses a parameter or state named twice or without a name, a default of another type than its
    // parameter, a transition or default naming no state, and a condition naming no parameter or one of a
    // type its mode cannot test; then resolves the names.
    void OnLoaded(const FieldReader& fields) override;

    // A name added twice keeps the first declaration (the second is refused with an error).
    void AddFloat(std::string_view name, float defaultValue = 0.0f);
    void AddInt(std::string_view name, int defaultValue = 0);
    void AddBool(std::string_view name, bool defaultValue = false);
    void AddTrigger(std::string_view name);

    // The first state added is the default one unless SetDefaultState names another. Returns its index.
    int AddState(std::string_view name, float length = 1.0f, bool loop = true, float speed = 1.0f);
    void SetDefaultState(std::string_view name);

    // Careful: the returned reference is valid until the next Add call; chain the conditions at once.
    // A state name that does not exist is logged as an error and the transition is not added.
    AnimatorTransition& AddTransition(std::string_view from, std::string_view to);
    AnimatorTransition& AddAnyStateTransition(std::string_view to);

    const std::vector<AnimatorParameter>& Parameters() const { return _parameters; }
    const std::vector<AnimatorState>& States() const { return _states; }
    const std::vector<AnimatorTransition>& Transitions() const { return _transitions; }
    int DefaultState() const { return _defaultState; }
    // -1 when absent.
    int FindState(std::string_view name) const;
    int FindParameter(int id) const;

private:
    void AddParameter(std::string_view name, AnimatorParameterType type, float f, int i, bool b);

    std::vector<AnimatorParameter> _parameters;
    std::vector<AnimatorState> _states;
    std::vector<AnimatorTransition> _transitions;
    AnimatorTransition _discarded; // what a refused AddTransition hands back, so chained calls stay harmless
    int _defaultState = -1;
    std::string _defaultStateName; // as authored
};

} // namespace Engine
