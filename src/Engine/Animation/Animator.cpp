#include "Engine/Animation/Animator.h"

#include <algorithm>
#include <cstdint>

#include <fmt/format.h>

#include "Engine/Animation/AnimationSystem.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"

namespace Engine {

namespace {
// Returned by reference when there is no state to name, so it has to outlive the call.
const std::string NoState;

const char* TypeWord(AnimatorParameterType type) {
    switch (type) {
    case AnimatorParameterType::Float:
        return "a float";
    case AnimatorParameterType::Int:
        return "an int";
    case AnimatorParameterType::Bool:
        return "a bool";
    case AnimatorParameterType::Trigger:
        return "a trigger";
    }
    return "?";
}
} // namespace

void Animator::RegisterFields(Fields<Animator>& fields) {
    fields.Property("controller", &Animator::SetController)
        .Help("the animator controller asset (states, parameters, transitions) played");
    fields.Field("speed", &Animator::speed).Range(0, 100).Help("playback speed multiplier for every state");
}

int Animator::ParameterId(std::string_view name) {
    uint32_t hash = 2166136261u;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

void Animator::SetController(std::shared_ptr<const AnimatorStateMachine> controller) {
    _controller = std::move(controller);
    // Problems already reported for the old controller may be reported again for the new one.
    _warned.clear();
    Rebind();
}

// Puts every parameter back to its default and playback at the start of the default state. An
// index of -1 means no state in _state and no running blend in _previous; without a controller
// both stay that way.
void Animator::Rebind() {
    _values.clear();
    _state = -1;
    _previous = -1;
    _normalizedTime = 0.0f;
    if (!_controller) return;
    for (const AnimatorParameter& p : _controller->Parameters())
        _values.push_back(Value{p.defaultFloat, p.defaultInt, p.defaultBool});
    _state = _controller->DefaultState();
}

bool Animator::HasParameter(int id) const {
    return _controller && _controller->FindParameter(id) >= 0;
}

// Logs once per parameter id until the controller is set again, as these calls may come every
// frame. The id alone is remembered, so a second, different problem with the same parameter stays
// silent.
void Animator::Warn(int id, std::string_view name, std::string_view problem) const {
    if (std::find(_warned.begin(), _warned.end(), id) != _warned.end()) return;
    _warned.push_back(id);
    std::string label = name.empty() ? fmt::format("with id {}", id) : fmt::format("'{}'", name);
    Log::Warning(fmt::format("Animator \"{}\": parameter {} {}", Name(), label, problem), this);
}

// Returns the parameter's slot, or null after a warning when it is missing or of another type. The
// pointer leads into _values and must not be kept across a Rebind. With alsoTrigger a trigger
// passes for the requested type, which lets GetBool read one while SetBool still refuses it.
Animator::Value* Animator::Find(int id, std::string_view name, AnimatorParameterType type,
                                bool alsoTrigger) const {
    const int index = _controller ? _controller->FindParameter(id) : -1;
    if (index < 0) {
        Warn(id, name, "does not exist");
        return nullptr;
    }
    const AnimatorParameterType actual = _controller->Parameters()[static_cast<size_t>(index)].type;
    if (actual != type && !(alsoTrigger && actual == AnimatorParameterType::Trigger)) {
        Warn(id, name, fmt::format("is {}, not {}", TypeWord(actual), TypeWord(type)));
        return nullptr;
    }
    return &_values[static_cast<size_t>(index)];
}

void Animator::SetBool(int id, bool value, std::string_view name) {
    if (Value* v = Find(id, name, AnimatorParameterType::Bool)) v->b = value;
}
bool Animator::GetBool(int id, std::string_view name) const {
    const Value* v = Find(id, name, AnimatorParameterType::Bool, true);
    return v && v->b;
}
void Animator::SetFloat(int id, float value, std::string_view name) {
    if (Value* v = Find(id, name, AnimatorParameterType::Float)) v->f = value;
}
float Animator::GetFloat(int id, std::string_view name) const {
    const Value* v = Find(id, name, AnimatorParameterType::Float);
    return v ? v->f : 0.0f;
}
void Animator::SetInteger(int id, int value, std::string_view name) {
    if (Value* v = Find(id, name, AnimatorParameterType::Int)) v->i = value;
}
int Animator::GetInteger(int id, std::string_view name) const {
    const Value* v = Find(id, name, AnimatorParameterType::Int);
    return v ? v->i : 0;
}
void Animator::SetTriggerValue(int id, bool value, std::string_view name) {
    if (Value* v = Find(id, name, AnimatorParameterType::Trigger)) v->b = value;
}
bool Animator::IsTriggerSet(int id, std::string_view name) const {
    const Value* v = Find(id, name, AnimatorParameterType::Trigger);
    return v && v->b;
}

// Cuts straight to the state without a blend, dropping one in progress. An unknown name leaves
// playback as it was.
void Animator::Play(std::string_view state, float normalizedTime) {
    const int index = _controller ? _controller->FindState(state) : -1;
    if (index < 0) {
        Log::Warning(fmt::format("Animator \"{}\": state '{}' does not exist", Name(), state), this);
        return;
    }
    _state = index;
    _normalizedTime = normalizedTime;
    _previous = -1;
}

const std::string& Animator::CurrentStateName() const {
    if (!_controller || _state < 0) return NoState;
    return _controller->States()[static_cast<size_t>(_state)].name;
}

const std::string& Animator::PreviousStateName() const {
    if (!_controller || _previous < 0) return NoState;
    return _controller->States()[static_cast<size_t>(_previous)].name;
}

// A blend 0.1 s into a duration of 0.4 s gives 0.25; with no blend running the result is 1.
float Animator::TransitionProgress() const {
    if (_previous < 0) return 1.0f;
    return _transitionDuration > 0.0f ? std::min(_transitionElapsed / _transitionDuration, 1.0f) : 1.0f;
}

// All conditions must hold, so a transition without any depends on its exit time alone. A
// condition on an unknown parameter blocks the transition.
bool Animator::Holds(const AnimatorTransition& transition) const {
    // _normalizedTime is not wrapped at 1, so an exit time of 1.5 is reached halfway through the
    // second run.
    if (transition.hasExitTime && _normalizedTime < transition.exitTime) return false;
    for (const AnimatorCondition& c : transition.conditions) {
        const int index = _controller->FindParameter(c.parameterId);
        if (index < 0) return false;
        const AnimatorParameter& p = _controller->Parameters()[static_cast<size_t>(index)];
        const Value& v = _values[static_cast<size_t>(index)];
        const float number = p.type == AnimatorParameterType::Float ? v.f : static_cast<float>(v.i);
        bool ok = false;
        switch (c.mode) {
        case AnimatorConditionMode::If:
            ok = v.b;
            break;
        case AnimatorConditionMode::IfNot:
            ok = !v.b;
            break;
        case AnimatorConditionMode::Greater:
            ok = number > c.threshold;
            break;
        case AnimatorConditionMode::Less:
            ok = number < c.threshold;
            break;
        case AnimatorConditionMode::Equals:
            // The cast drops the fraction: a threshold of 2.9 compares as 2.
            ok = v.i == static_cast<int>(c.threshold);
            break;
        case AnimatorConditionMode::NotEqual:
            ok = v.i != static_cast<int>(c.threshold);
            break;
        }
        if (!ok) return false;
    }
    return true;
}

// Call only after Holds has accepted the transition: the parameter index is used unchecked because
// Holds has already refused unknown parameters.
void Animator::Fire(const AnimatorTransition& transition) {
    for (const AnimatorCondition& c : transition.conditions) {
        const int index = _controller->FindParameter(c.parameterId);
        // Only the transition that fires uses up its triggers; one that was merely tested leaves
        // them set.
        if (_controller->Parameters()[static_cast<size_t>(index)].type == AnimatorParameterType::Trigger)
            _values[static_cast<size_t>(index)].b = false;
    }
    // Firing during a blend makes the current state the new source and forgets the older one.
    _previous = _state;
    _state = transition.to;
    _normalizedTime = 0.0f;
    _transitionElapsed = 0.0f;
    _transitionDuration = std::max(transition.duration, 0.0f);
    if (_transitionDuration <= 0.0f) _previous = -1;
}

void Animator::Update(float deltaTime) {
    if (!_controller || _state < 0) return;
    const float dt = std::max(deltaTime, 0.0f) * speed;
    const AnimatorState& state = _controller->States()[static_cast<size_t>(_state)];
    // Normalized time counts runs of the state: dt 0.1 at state speed 2 and length 0.5 adds 0.4.
    // The floor on length avoids dividing by zero.
    _normalizedTime += dt * state.speed / std::max(state.length, 1e-4f);
    if (_previous >= 0) {
        // The blend advances with the animator's speed but not with the state's own.
        _transitionElapsed += dt;
        if (_transitionElapsed >= _transitionDuration) _previous = -1;
    }
    // Transitions from any state come first, then those of the current state, each in authored order.
    for (const AnimatorTransition& t : _controller->Transitions()) {
        if (t.from != AnimatorTransition::AnyState) continue;
        // Without this test, a condition that stays true would restart the state on every update.
        if (t.to == _state && !t.canTransitionToSelf) continue;
        if (Holds(t)) return Fire(t);
    }
    for (const AnimatorTransition& t : _controller->Transitions())
        if (t.from == _state && Holds(t)) return Fire(t);
}

void Animator::OnEnable() {
    GetScene().GetSystem<AnimationSystem>().Register(*this);
}

void Animator::OnDisable() {
    // Tolerates a scene that has no animation system, in which case there is nothing to leave.
    if (auto* system = GetScene().FindSystem<AnimationSystem>()) system->Unregister(*this);
}

} // namespace Engine
