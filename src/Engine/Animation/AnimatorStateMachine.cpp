#include "Engine/Animation/AnimatorStateMachine.h"

#include <fmt/format.h>

#include "Engine/Animation/Animator.h"
#include "Engine/Core/Log.h"

namespace Engine {

AnimatorTransition& AnimatorTransition::Add(AnimatorConditionMode mode, std::string_view parameter,
                                            float threshold) {
    AnimatorCondition c;
    c.mode = mode;
    c.parameter = std::string(parameter);
    c.parameterId = Animator::StringToHash(parameter);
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
AnimatorTransition& AnimatorTransition::Equals(std::string_view p, int value) {
    return Add(AnimatorConditionMode::Equals, p, static_cast<float>(value));
}
AnimatorTransition& AnimatorTransition::NotEqual(std::string_view p, int value) {
    return Add(AnimatorConditionMode::NotEqual, p, static_cast<float>(value));
}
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
    const int id = Animator::StringToHash(name);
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

int AnimatorStateMachine::AddState(std::string_view name, float length, bool loop, float speed) {
    if (int existing = FindState(name); existing >= 0) {
        Log::Error(fmt::format("Animator controller \"{}\" already has a state \"{}\"", Name(), name), this);
        return existing;
    }
    _states.push_back(AnimatorState{std::string(name), length, speed, loop});
    const int index = static_cast<int>(_states.size()) - 1;
    if (_defaultState < 0) _defaultState = index;
    return index;
}

void AnimatorStateMachine::SetDefaultState(std::string_view name) {
    const int index = FindState(name);
    if (index < 0) {
        Log::Error(fmt::format("Animator controller \"{}\" has no state \"{}\"", Name(), name), this);
        return;
    }
    _defaultState = index;
}

AnimatorTransition& AnimatorStateMachine::AddTransition(std::string_view from, std::string_view to) {
    const int source = FindState(from), target = FindState(to);
    if (source < 0 || target < 0) {
        Log::Error(
            fmt::format("Animator controller \"{}\" has no state \"{}\"", Name(), source < 0 ? from : to),
            this);
        _discarded = AnimatorTransition();
        return _discarded;
    }
    _transitions.emplace_back();
    _transitions.back().from = source;
    _transitions.back().to = target;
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
    _transitions.back().from = AnimatorTransition::AnyState;
    _transitions.back().to = target;
    return _transitions.back();
}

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

} // namespace Engine
