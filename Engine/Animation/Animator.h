#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Engine/Animation/AnimatorController.h"
#include "Engine/Scene/Behaviour.h"

namespace Engine {

class AnimationSystem;

// Plays an AnimatorController on its object: holds the parameter values and the current state,
// advances it every frame in scaled time (after the behaviours' per-frame steps), writes the
// clip's values to the animated objects and calls the clip's events. Each frame: the state
// advances and its pose is applied, events passed are called, then the first transition whose
// conditions hold is taken (one per frame) and the new state's first frame applied.
// An event at time t runs once each time playback passes t: once per play of a clip that does not
// loop, once per pass of one that does. The state is kept while the animator is disabled.
class Animator : public Behaviour {
    ENGINE_OBJECT(Animator, Behaviour)

    Animator();
    ~Animator() override;

    const std::shared_ptr<AnimatorController>& controller() const { return _controller; }
    void controller(std::shared_ptr<AnimatorController> value);
    // Playback rate of every state, 1 by default.
    float speed() const { return _speed; }
    void speed(float value) { _speed = value < 0 ? 0 : value; }

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    // Enters the state at once, from its first frame.
    void Play(const std::string& stateName);
    // Back to the start: every animated value as it was when the animator first bound it, the
    // parameters at their defaults, and the default state from its first frame.
    void Rebind();

    // The current state's name; empty without a usable controller.
    std::string currentStateName();
    bool IsInState(const std::string& stateName) { return currentStateName() == stateName; }
    // Passes of the current state's clip played so far (0.5 = half-way through the first).
    float normalizedTime();

    // Advances by dt seconds (the animation system calls it every frame with the scaled delta).
    void Advance(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;
    struct Target;
    struct Binding {
        int track;
        int target;
    };

    bool Ready();
    void Bind();
    void Enter(int state);
    void ApplyPose();
    void FireEvents(const AnimationClip& clip, double from, double to, bool inclusive);
    void CallEvent(const AnimationEvent& event);
    void TryTransition();
    int Parameter(const std::string& name, AnimatorController::ParameterType type);

    std::shared_ptr<AnimatorController> _controller;
    float _speed = 1;

    const AnimatorController* _bound = nullptr;  // the controller the state below belongs to
    const AnimatorController::Compiled* _compiled = nullptr;
    std::vector<bool> _values;  // per parameter; a set trigger is true
    int _state = 0;
    double _time = 0;            // seconds into the current state
    bool _fromStart = true;      // the next advance also runs events at time 0
    uint64_t _generation = 0;    // bumped whenever a state is entered
    std::vector<Target> _targets;
    std::vector<std::vector<Binding>> _bindings;  // per state
    std::vector<std::string> _warned;
    AnimationSystem* _system = nullptr;
};

}  // namespace Engine
