#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Engine/Animation/AnimationClip.h"
#include "Engine/Core/Asset.h"

namespace Engine {

// The states an Animator moves between and the rules for moving, a data asset:
//   {"type": "AnimatorController", "fields": {
//     "parameters": [{"name": "Walk", "type": "Bool", "default": false}, {"name": "Drink", "type": "Trigger"}],
//     "states": [{"name": "Idle", "clip": "Anims/Idle"}, {"name": "Walk", "clip": "Anims/Walk", "speed": 1.5}],
//     "defaultState": "Idle",
//     "transitions": [{"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Walk", "value": true}]},
//                     {"from": "*", "to": "Drink", "conditions": [{"parameter": "Drink"}]},
//                     {"from": "Drink", "to": "Idle", "hasExitTime": true, "exitTime": 1}]}}
// A transition from "*" leaves any state (but not into the state it would leave, unless
// canTransitionToSelf). A bool condition holds when the parameter equals its value; a trigger
// condition holds while the trigger is set, and taking the transition consumes the trigger.
// With hasExitTime the transition also waits until the state has played exitTime passes of its
// clip (1 = to the end). Transitions are instant: there is no cross-fade.
class AnimatorController final : public Asset {
    ENGINE_OBJECT(AnimatorController, Asset)

    enum class ParameterType { Bool, Trigger };
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Bool;
        bool defaultValue = false;
        static void Reflect(StructBuilder<Parameter>& b);
    };
    struct State {
        std::string name;
        std::shared_ptr<AnimationClip> clip;  // none: the state holds the pose
        float speed = 1;
        static void Reflect(StructBuilder<State>& b);
    };
    struct Condition {
        std::string parameter;
        bool value = true;
        static void Reflect(StructBuilder<Condition>& b);
    };
    struct Transition {
        std::string from;  // a state name, or "*" for any state
        std::string to;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 1;
        bool canTransitionToSelf = false;
        float duration = 0;  // accepted for authoring; transitions are instant (a longer one is warned about)
        static void Reflect(StructBuilder<Transition>& b);
    };

    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::string defaultState;  // empty: the first state
    std::vector<Transition> transitions;

    // The controller resolved to indices, checked once; what animators run on.
    struct Compiled {
        struct Check {
            int parameter;
            bool value;
            bool trigger;
        };
        struct Rule {
            int from;  // -1: any state
            int to;
            std::vector<Check> checks;
            bool hasExitTime;
            float exitTime;
            bool canTransitionToSelf;
        };
        int defaultState = 0;
        std::vector<Rule> rules;  // any-state rules first, then in authored order
    };
    // The compiled controller, or nullptr when it is inconsistent (the reason is logged once).
    const Compiled* compiled() const;
    // Empty when consistent, otherwise what is wrong (unknown states, parameters, duplicates...).
    std::string Validate() const;

    int FindState(const std::string& name) const;
    int FindParameter(const std::string& name) const;

private:
    mutable std::unique_ptr<Compiled> _compiled;
    mutable bool _checked = false;
};

}  // namespace Engine
