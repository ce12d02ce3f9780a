#include "Engine/Animation/AnimatorStateMachine.h"

#include <fmt/format.h>

#include "Engine/Animation/Animator.h"
#include "Engine/Content/FieldReader.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/Log.h"

namespace Engine {

AnimatorTransition& AnimatorTransition::Add(AnimatorConditionMode mode, std::string_view parameter,
                                            float threshold) {
    AnimatorCondition c;
    c.mode = mode;
    c.parameter = std::string(parameter);
    c.parameterId = Animator::ParameterId(parameter);
    c.threshold = threshold;
    conditions.push_back(std::move(c));
    return *this;
}

AnimatorTransition& AnimatorTransition::If(std::string_view p) {
    return Add(AnimatorConditionMode::If, p, 0.0f);
}
AnimatorTransition& AnimatorTransition::IfNot(std::string_view p) {
    return Add(AnimatorConditionMode::IfNot, p, 0.0f);
}
AnimatorTransition& AnimatorTransition::Greater(std::string_view p, float threshold) {
    return Add(AnimatorConditionMode::Greater, p, threshold);
}
AnimatorTransition& AnimatorTransition::Less(std::string_view p, float threshold) {
    return Add(AnimatorConditionMode::Less, p, threshold);
}
// The int travels in the float threshold, which represents every whole number exactly up to
// 16,777,216 in size.
AnimatorTransition& AnimatorTransition::Equals(std::string_view p, int value) {
    return Add(AnimatorConditionMode::Equals, p, static_cast<float>(value));
}
AnimatorTransition& AnimatorTransition::NotEqual(std::string_view p, int value) {
    return Add(AnimatorConditionMode::NotEqual, p, static_cast<float>(value));
}
// Sets the flag along with the value, since exitTime already has a default of 1 and only the flag
// makes it count. For a 2 second state at speed 1, ExitTime(0.5f) holds the transition back until
// 1 second has been played.
AnimatorTransition& AnimatorTransition::ExitTime(float normalizedTime) {
    hasExitTime = true;
    exitTime = normalizedTime;
    return *this;
}
AnimatorTransition& AnimatorTransition::Duration(float seconds) {
    duration = seconds;
    return *this;
}

AnimatorStateMachine::AnimatorStateMachine(std::string name) {
    SetName(std::move(name));
}

void AnimatorStateMachine::AddParameter(std::string_view name, AnimatorParameterType type, float f, int i,
                                        bool b) {
    const int id = Animator::ParameterId(name);
    if (FindParameter(id) >= 0) {
        Log::Error(fmt::format("Animator controller \"{}\" already has a parameter \"{}\"", Name(), name),
                   this);
        return;
    }
    _parameters.push_back(AnimatorParameter{std::string(name), id, type, f, i, b});
}

void AnimatorStateMachine::AddFloat(std::string_view name, float value) {
    AddParameter(name, AnimatorParameterType::Float, value, 0, false);
}
void AnimatorStateMachine::AddInt(std::string_view name, int value) {
    AddParameter(name, AnimatorParameterType::Int, 0.0f, value, false);
}
void AnimatorStateMachine::AddBool(std::string_view name, bool value) {
    AddParameter(name, AnimatorParameterType::Bool, 0.0f, 0, value);
}
void AnimatorStateMachine::AddTrigger(std::string_view name) {
    AddParameter(name, AnimatorParameterType::Trigger, 0.0f, 0, false);
}

// A repeated name returns the index of the existing state, whose length, loop and speed stay as
// first given, so the caller still gets a usable index.
int AnimatorStateMachine::AddState(std::string_view name, float length, bool loop, float speed) {
    if (int existing = FindState(name); existing >= 0) {
        Log::Error(fmt::format("Animator controller \"{}\" already has a state \"{}\"", Name(), name), this);
        return existing;
    }
    // The values follow the member order of AnimatorState, where speed comes before loop, unlike
    // the arguments of this method.
    _states.push_back(AnimatorState{std::string(name), length, speed, loop});
    const int index = static_cast<int>(_states.size()) - 1;
    // Only the first state finds -1 here. Adding "Idle" and then "Run" gives indices 0 and 1 and
    // leaves the default at 0.
    if (_defaultState < 0) _defaultState = index;
    return index;
}

// The state must already have been added. An unknown name leaves the earlier default in place.
void AnimatorStateMachine::SetDefaultState(std::string_view name) {
    const int index = FindState(name);
    if (index < 0) {
        Log::Error(fmt::format("Animator controller \"{}\" has no state \"{}\"", Name(), name), this);
        return;
    }
    _defaultState = index;
}

// Both states are looked up before anything is appended, so a refused call leaves the list as it
// was. When both names are unknown, the error names the source only.
AnimatorTransition& AnimatorStateMachine::AddTransition(std::string_view from, std::string_view to) {
    const int source = FindState(from), target = FindState(to);
    if (source < 0 || target < 0) {
        Log::Error(
            fmt::format("Animator controller \"{}\" has no state \"{}\"", Name(), source < 0 ? from : to),
            this);
        // Cleared on each refusal, so conditions chained onto an earlier refused transition do not
        // pile up. The object is never part of _transitions.
        _discarded = AnimatorTransition();
        return _discarded;
    }
    _transitions.emplace_back();
    _transitions.back().from = source;
    _transitions.back().to = target;
    _transitions.back().fromState = std::string(from);
    _transitions.back().toState = std::string(to);
    return _transitions.back();
}

AnimatorTransition& AnimatorStateMachine::AddAnyStateTransition(std::string_view to) {
    const int target = FindState(to);
    if (target < 0) {
        Log::Error(fmt::format("Animator controller \"{}\" has no state \"{}\"", Name(), to), this);
        _discarded = AnimatorTransition();
        return _discarded;
    }
    _transitions.emplace_back();
    // AnyState with fromState left empty is the same pair that OnLoaded produces for a transition
    // authored without "from".
    _transitions.back().from = AnimatorTransition::AnyState;
    _transitions.back().to = target;
    _transitions.back().toState = std::string(to);
    return _transitions.back();
}

// Compares the exact text and returns the first match. OnLoaded relies on getting the first one to
// detect duplicates.
int AnimatorStateMachine::FindState(std::string_view name) const {
    for (size_t i = 0; i < _states.size(); ++i)
        if (_states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorStateMachine::FindParameter(int id) const {
    for (size_t i = 0; i < _parameters.size(); ++i)
        if (_parameters[i].id == id) return static_cast<int>(i);
    return -1;
}

void AnimatorParameter::RegisterFields(Fields<AnimatorParameter>& fields) {
    fields.Field("name", &AnimatorParameter::name).Help("the name conditions and code set the parameter by");
    fields
        .Enum("type", &AnimatorParameter::type,
              {{"Float", AnimatorParameterType::Float},
               {"Int", AnimatorParameterType::Int},
               {"Bool", AnimatorParameterType::Bool},
               {"Trigger", AnimatorParameterType::Trigger}})
        .Help("the kind of value the parameter holds");
    fields.Field("defaultFloat", &AnimatorParameter::defaultFloat)
        .Help("the starting value of a Float parameter");
    fields.Field("defaultInt", &AnimatorParameter::defaultInt).Help("the starting value of an Int parameter");
    fields.Field("defaultBool", &AnimatorParameter::defaultBool)
        .Help("the starting value of a Bool parameter");
}

void AnimatorCondition::RegisterFields(Fields<AnimatorCondition>& fields) {
    fields
        .Enum("mode", &AnimatorCondition::mode,
              {{"If", AnimatorConditionMode::If},
               {"IfNot", AnimatorConditionMode::IfNot},
               {"Greater", AnimatorConditionMode::Greater},
               {"Less", AnimatorConditionMode::Less},
               {"Equals", AnimatorConditionMode::Equals},
               {"NotEqual", AnimatorConditionMode::NotEqual}})
        .Help("how the parameter is tested");
    fields.Field("parameter", &AnimatorCondition::parameter)
        .Help("the parameter tested; a missing one never holds");
    fields.Field("threshold", &AnimatorCondition::threshold)
        .Help("the number Greater, Less, Equals and NotEqual compare with");
}

void AnimatorState::RegisterFields(Fields<AnimatorState>& fields) {
    fields.Field("name", &AnimatorState::name).Help("the name transitions and the default state name it by");
    // A clip of no length would make the normalized time infinite.
    fields.Field("length", &AnimatorState::length)
        .Range(0.001, 3600)
        .Help("seconds of the state's clip at speed 1");
    fields.Field("speed", &AnimatorState::speed).Range(0, 100).Help("playback speed of this state");
    fields.Field("loop", &AnimatorState::loop).Help("repeat the clip; off holds its last pose");
}

void AnimatorTransition::RegisterFields(Fields<AnimatorTransition>& fields) {
    fields.Field("from", &AnimatorTransition::fromState).Help("the state it leaves; absent: from any state");
    fields.Field("to", &AnimatorTransition::toState).Help("the state it enters");
    fields.Field("conditions", &AnimatorTransition::conditions)
        .Help("every condition must hold for the transition to fire");
    fields.Field("hasExitTime", &AnimatorTransition::hasExitTime)
        .Help("also wait until the source state's normalized time reaches exitTime");
    fields.Field("exitTime", &AnimatorTransition::exitTime)
        .Range(0, 1000)
        .Help("normalized time of the source state the transition waits for");
    fields.Field("duration", &AnimatorTransition::duration)
        .Range(0, 3600)
        .Help("seconds over which the previous state fades out");
    fields.Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf)
        .Help("from any state only: may fire while already in its destination");
}

void AnimatorStateMachine::RegisterFields(Fields<AnimatorStateMachine>& fields) {
    fields.Field("parameters", &AnimatorStateMachine::_parameters).Help("the parameters with their defaults");
    fields.Field("states", &AnimatorStateMachine::_states).Help("the states, each a clip with a length");
    fields.Field("defaultState", &AnimatorStateMachine::_defaultStateName)
        .Help("the state played first; the first state when absent");
    fields.Field("transitions", &AnimatorStateMachine::_transitions)
        .Help("the transitions between states and their conditions");
}

namespace {
// Refuses at the value of `key` of list element `index`, or at the element itself when the key is absent.
[[noreturn]] void FailAt(const FieldReader& list, size_t index, std::string_view key,
                         const std::string& reason) {
    const FieldReader element = list.Element(index);
    // Fail has to leave by not returning, as this function is declared noreturn and OnLoaded goes
    // on to use looked-up indices without a further check.
    if (element.Has(key)) element.Member(key).Fail(reason);
    element.Fail(reason);
}

// Tells which parameter types a condition mode can read. A trigger can be tested for being set but
// not for being unset, and equality is limited to ints. OnLoaded turns a false into a load
// failure.
bool Tests(AnimatorConditionMode mode, AnimatorParameterType type) {
    switch (mode) {
    case AnimatorConditionMode::If:
        return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    case AnimatorConditionMode::IfNot:
        return type == AnimatorParameterType::Bool;
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less:
        return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
    case AnimatorConditionMode::Equals:
    case AnimatorConditionMode::NotEqual:
        return type == AnimatorParameterType::Int;
    }
    // Reached only by a value outside the enum. With no default label, a compiler can warn when a
    // new mode is not handled above.
    return false;
}
} // namespace

void AnimatorStateMachine::OnLoaded(const FieldReader& fields) {
    for (size_t i = 0; i < _parameters.size(); ++i) {
        AnimatorParameter& p = _parameters[i];
        const FieldReader list = fields.Member("parameters");
        if (p.name.empty()) FailAt(list, i, "name", "a parameter needs a name");
        p.id = Animator::ParameterId(p.name);
        if (FindParameter(p.id) != static_cast<int>(i))
            FailAt(list, i, "name",
                   fmt::format("the parameter {} is declared twice", FieldReader::Quote(p.name)));
        static constexpr const char* Defaults[] = {"defaultFloat", "defaultInt", "defaultBool"};
        static constexpr const char* Types[] = {"Float", "Int", "Bool", "Trigger"};
        const size_t type = static_cast<size_t>(p.type);
        for (size_t d = 0; d < 3; ++d)
            if (d != type && list.Element(i).Has(Defaults[d]))
                FailAt(list, i, Defaults[d],
                       fmt::format("the parameter {} is a {}: {} does not apply", FieldReader::Quote(p.name),
                                   Types[type], Defaults[d]));
    }
    for (size_t i = 0; i < _states.size(); ++i) {
        const FieldReader list = fields.Member("states");
        if (_states[i].name.empty()) FailAt(list, i, "name", "a state needs a name");
        if (FindState(_states[i].name) != static_cast<int>(i))
            FailAt(list, i, "name",
                   fmt::format("the state {} is declared twice", FieldReader::Quote(_states[i].name)));
    }
    _defaultState = _states.empty() ? -1 : 0;
    if (!_defaultStateName.empty()) {
        _defaultState = FindState(_defaultStateName);
        if (_defaultState < 0)
            fields.Member("defaultState")
                .Fail(fmt::format("the controller has no state {}", FieldReader::Quote(_defaultStateName)));
    }
    for (size_t i = 0; i < _transitions.size(); ++i) {
        AnimatorTransition& t = _transitions[i];
        const FieldReader list = fields.Member("transitions");
        auto state = [&](const std::string& name, std::string_view key) {
            const int index = FindState(name);
            if (index < 0)
                FailAt(list, i, key, fmt::format("the controller has no state {}", FieldReader::Quote(name)));
            return index;
        };
        if (t.toState.empty()) FailAt(list, i, "to", "a transition names the state it goes to in \"to\"");
        t.from = t.fromState.empty() ? AnimatorTransition::AnyState : state(t.fromState, "from");
        t.to = state(t.toState, "to");
        if (t.conditions.empty()) continue;
        const FieldReader element = list.Element(i);
        const FieldReader conditions = element.Member("conditions");
        for (size_t c = 0; c < t.conditions.size(); ++c) {
            AnimatorCondition& condition = t.conditions[c];
            condition.parameterId = Animator::ParameterId(condition.parameter);
            const int index = FindParameter(condition.parameterId);
            if (index < 0)
                FailAt(conditions, c, "parameter",
                       fmt::format("the controller has no parameter {}",
                                   FieldReader::Quote(condition.parameter)));
            static constexpr const char* Types[] = {"Float", "Int", "Bool", "Trigger"};
            static constexpr const char* Modes[] = {"If", "IfNot", "Greater", "Less", "Equals", "NotEqual"};
            const AnimatorParameterType type = _parameters[static_cast<size_t>(index)].type;
            if (!Tests(condition.mode, type))
                FailAt(conditions, c, "mode",
                       fmt::format(
                           "{} cannot test the {} parameter {}", Modes[static_cast<size_t>(condition.mode)],
                           Types[static_cast<size_t>(type)], FieldReader::Quote(condition.parameter)));
        }
    }
}

} // namespace Engine
