/*
 * Checks an authored controller and resolves its names to indices, so that animators compare
 * integers each frame instead of strings. Validate gathers the inconsistencies, and compiled runs
 * it once, prepares the clips, builds the rules and caches the outcome. The compile step indexes
 * without further checks because Validate has already ruled out unknown states and parameters.
 */
#include "Engine/Animation/AnimatorController.h"

#include <set>

#include "Engine/Core/Log.h"

namespace Engine {

ENGINE_REGISTER(AnimatorController)

void AnimatorController::Reflect(TypeBuilder<AnimatorController>& t) {
    t.Enum<ParameterType>({{"Bool", ParameterType::Bool}, {"Trigger", ParameterType::Trigger}});
    t.Field("parameters", &AnimatorController::parameters)
        .Field("states", &AnimatorController::states)
        .Field("defaultState", &AnimatorController::defaultState)
        .Field("transitions", &AnimatorController::transitions);
}

void AnimatorController::Parameter::Reflect(StructBuilder<Parameter>& b) {
    // Authored under the key "default", a C++ keyword that the member itself cannot use.
    b.Field("name", &Parameter::name).Field("type", &Parameter::type).Field("default", &Parameter::defaultValue);
}

void AnimatorController::State::Reflect(StructBuilder<State>& b) {
    b.Field("name", &State::name).Field("clip", &State::clip).Field("speed", &State::speed);
}

void AnimatorController::Condition::Reflect(StructBuilder<Condition>& b) {
    b.Field("parameter", &Condition::parameter).Field("value", &Condition::value);
}

void AnimatorController::Transition::Reflect(StructBuilder<Transition>& b) {
    b.Field("from", &Transition::from)
        .Field("to", &Transition::to)
        .Field("conditions", &Transition::conditions)
        .Field("hasExitTime", &Transition::hasExitTime)
        .Field("exitTime", &Transition::exitTime)
        .Field("canTransitionToSelf", &Transition::canTransitionToSelf)
        .Field("duration", &Transition::duration);
}

int AnimatorController::FindState(const std::string& name) const {
    // The first match wins; names are unique in a controller that passes Validate.
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(const std::string& name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string AnimatorController::Validate() const {
    std::string problems;
    // Joins the problems with "; ", so one report lists them all instead of stopping at the first.
    const auto problem = [&](const std::string& text) { problems += (problems.empty() ? "" : "; ") + text; };
    if (states.empty()) problem("it has no states");
    std::set<std::string> names;
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name.empty() || states[i].name == "*") problem("state " + std::to_string(i) + " needs a name other than \"*\"");
        if (!names.insert(states[i].name).second) problem("two states are named \"" + states[i].name + "\"");
        // Written as a negated comparison so that NaN, for which every comparison is false, is
        // rejected too.
        if (!(states[i].speed >= 0)) problem("state \"" + states[i].name + "\" has a negative speed");
    }
    std::set<std::string> parameterNames;
    for (const auto& p : parameters) {
        if (p.name.empty()) problem("a parameter has no name");
        if (!parameterNames.insert(p.name).second) problem("two parameters are named \"" + p.name + "\"");
    }
    // An empty name is allowed and stands for state 0, which exists because a controller without
    // states is reported above.
    if (!defaultState.empty() && FindState(defaultState) < 0) problem("the default state \"" + defaultState + "\" does not exist");
    for (size_t i = 0; i < transitions.size(); ++i) {
        const auto& t = transitions[i];
        const std::string where = "transition " + std::to_string(i) + " (\"" + t.from + "\" to \"" + t.to + "\")";
        if (t.from != "*" && FindState(t.from) < 0) problem(where + " leaves an unknown state");
        if (FindState(t.to) < 0) problem(where + " goes to an unknown state");
        for (const auto& c : t.conditions)
            if (FindParameter(c.parameter) < 0) problem(where + " tests the unknown parameter \"" + c.parameter + "\"");
        // Such a transition would hold on every frame and leave its state at once.
        if (!t.hasExitTime && t.conditions.empty()) problem(where + " has neither conditions nor an exit time");
    }
    return problems;
}

const AnimatorController::Compiled* AnimatorController::compiled() const {
    // Failure is cached as well: _compiled stays null and the error is not logged again. Changes
    // made to the states, parameters or transitions after the first call are not picked up.
    if (_checked) return _compiled.get();
    _checked = true;
    const std::string problems = Validate();
    if (!problems.empty()) {
        Log::Error("AnimatorController " + (path().empty() ? name() : path()) + ": " + problems);
        return nullptr;
    }
    // Has to happen before any animator samples the clips, as curve evaluation searches keys by
    // time and expects them sorted.
    for (const auto& state : states)
        if (state.clip) state.clip->Prepare();
    for (const auto& t : transitions)
        if (t.duration > 0)
            Log::Warning("AnimatorController " + (path().empty() ? name() : path()) + ": the transition from \"" + t.from + "\" to \"" + t.to +
                         "\" has a duration, but transitions are instant");
    auto result = std::make_unique<Compiled>();
    result->defaultState = defaultState.empty() ? 0 : FindState(defaultState);
    // Two passes put the rules from "*" in front, and since an animator takes the first rule that
    // holds, they win over a state's own. Authored as Idle to Walk, * to Drink, Drink to Idle, the
    // order becomes * to Drink, Idle to Walk, Drink to Idle.
    for (bool anyState : {true, false})
        for (const auto& t : transitions) {
            if ((t.from == "*") != anyState) continue;
            Compiled::Rule rule{anyState ? -1 : FindState(t.from), FindState(t.to), {}, t.hasExitTime, t.exitTime, t.canTransitionToSelf};
            for (const auto& c : t.conditions) {
                // Cannot be -1 here, so it is used as an index directly; the trigger flag is
                // stored to spare animators the type lookup.
                const int p = FindParameter(c.parameter);
                rule.checks.push_back({p, c.value, parameters[p].type == ParameterType::Trigger});
            }
            result->rules.push_back(std::move(rule));
        }
    _compiled = std::move(result);
    return _compiled.get();
}

}  // namespace Engine
