/*
 * Runs a compiled controller as a state machine over time and writes the sampled curves to
 * transforms. Nearly all entry points go through Ready, which compiles and binds on first use, so
 * a controller may be assigned at any time before it is needed. Bind resolves track paths to
 * shared targets, Enter starts a state, and Advance moves time, stages and writes the pose, calls
 * events and then tries the transitions. Event methods and activity changes can call back into the
 * animator, so a generation counter tells the running step that the state was entered anew.
 */
#include "Engine/Animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "Engine/Animation/AnimationSystem.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"

namespace Engine {

ENGINE_REGISTER(Animator)

void Animator::Reflect(TypeBuilder<Animator>& t) {
    t.Field("controller", &Animator::_controller).Field("speed", &Animator::_speed);
    t.Method("Rebind", &Animator::Rebind);
    t.Method("SetTrigger", &Animator::SetTrigger);
    t.Method("Play", &Animator::Play);
}

// An object a clip animates, with the values it had when first bound.
struct Animator::Target {
    // May yield null once the object is gone, so each use checks it; the entry itself stays,
    // because bindings refer to targets by index.
    Ref<Transform> transform;
    Vector3 initialPosition, initialEuler, initialScale;
    bool initialActive = true;
    // Euler angles as last written, so that animated angles never jump between equivalent
    // triples; re-read when something else turned the object.
    Vector3 euler;
    // The rotation read back after the last write of euler. While the transform still has it,
    // euler is known to be current.
    Quaternion written;
    // Staging for one pose.
    Vector3 position, scale;
    bool active = true;
    // Which parts the current pose animates. Parts left false are not written, so other code keeps
    // control of them.
    bool movePosition = false, moveRotation = false, moveScale = false, moveActive = false;
};

Animator::Animator() = default;

Animator::~Animator() {
    // _system is already null after OnDisable, or when the system was destroyed first.
    if (_system) _system->Remove(*this);
}

void Animator::OnEnable() {
    Behaviour::OnEnable();
    _system = &Runtime::Current().Service<AnimationSystem>();
    _system->Add(*this);
}

void Animator::OnDisable() {
    Behaviour::OnDisable();
    if (_system) _system->Remove(*this);
    _system = nullptr;
}

void Animator::controller(std::shared_ptr<AnimatorController> value) {
    _controller = std::move(value);
    // Forces the next Ready to compile and bind again. Since _bound is compared by address,
    // clearing it also covers a new controller that lands at the address of a released one.
    _bound = nullptr;
    _compiled = nullptr;
}

// ---- set-up ----

bool Animator::Ready() {
    if (!_controller) return false;
    // One attempt per controller: after a failed compile _bound matches while _compiled stays
    // null, so later calls return false without trying again.
    if (_bound == _controller.get()) return _compiled != nullptr;
    // Set before Enter below, whose pose can switch objects on or off; code run by that may call
    // SetBool or Play and must find the controller bound instead of starting over.
    _bound = _controller.get();
    _compiled = _controller->compiled();
    if (!_compiled) return false;
    _values.clear();
    // Triggers start cleared whatever their authored default; only a Bool takes it.
    for (const auto& p : _controller->parameters) _values.push_back(p.type == AnimatorController::ParameterType::Bool && p.defaultValue);
    Bind();
    Enter(_compiled->defaultState);
    return true;
}

void Animator::Bind() {
    _targets.clear();
    // One list per state, in the controller's order. A state without a clip keeps an empty list,
    // at which ApplyPose stops.
    _bindings.assign(_controller->states.size(), {});
    // Gives the index of the target for a path, adding it on first sight. Tracks of any state that
    // reach the same transform share one target, so its initial values are captured once and its
    // axes are staged together. Returns -1 when the path finds nothing.
    const auto targetFor = [&](const std::string& path) -> int {
        Transform* found = path.empty() ? &transform() : transform().Find(path);
        if (!found) return -1;
        for (size_t i = 0; i < _targets.size(); ++i)
            if (_targets[i].transform.get() == found) return static_cast<int>(i);
        Target t;
        t.transform = Ref<Transform>(found);
        t.initialPosition = found->localPosition();
        t.initialEuler = t.euler = found->localEulerAngles();
        t.written = found->localRotation();
        t.initialScale = found->localScale();
        t.initialActive = found->gameObject().activeSelf();
        _targets.push_back(t);
        return static_cast<int>(_targets.size() - 1);
    };
    for (size_t s = 0; s < _controller->states.size(); ++s) {
        const auto& clip = _controller->states[s].clip;
        if (!clip) continue;
        for (size_t k = 0; k < clip->tracks.size(); ++k) {
            const int target = targetFor(clip->tracks[k].path);
            if (target < 0) {
                Log::Warning("Animator on " + gameObject().path() + ": clip " + clip->path() + " animates \"" + clip->tracks[k].path +
                             "\", which is not below the animated object");
                continue;
            }
            // Both halves are indices, into the clip's tracks and into _targets, so neither list
            // may be reordered while this binding is in use.
            _bindings[s].push_back({static_cast<int>(k), target});
        }
    }
}

void Animator::Rebind() {
    if (!_controller) return;
    // Not bound yet, so there are no captured values to restore; Ready captures the present ones
    // and enters the default state itself.
    if (_bound != _controller.get()) {
        Ready();
        return;
    }
    if (!_compiled) return;
    for (Target& t : _targets) {
        Transform* transform = t.transform.get();
        if (!transform) continue;
        transform->localPosition(t.initialPosition);
        transform->localEulerAngles(t.initialEuler);
        transform->localScale(t.initialScale);
        // Brings the remembered angles in line with the restored rotation, so the next pose does
        // not take it for an outside change.
        t.euler = t.initialEuler;
        t.written = transform->localRotation();
        transform->gameObject().SetActive(t.initialActive);
    }
    for (size_t i = 0; i < _values.size(); ++i)
        _values[i] = _controller->parameters[i].type == AnimatorController::ParameterType::Bool && _controller->parameters[i].defaultValue;
    Enter(_compiled->defaultState);
}

// ---- parameters ----

int Animator::Parameter(const std::string& name, AnimatorController::ParameterType type) {
    if (!Ready()) return -1;
    const int index = _controller->FindParameter(name);
    // A parameter of the other type counts as missing. The callers treat -1 as nothing to do, or
    // as false in GetBool.
    if (index >= 0 && _controller->parameters[index].type == type) return index;
    const std::string kind = type == AnimatorController::ParameterType::Bool ? "bool" : "trigger";
    // One warning for each kind and name: a failed bool lookup of Walk is remembered as
    // "boolWalk", separate from "triggerWalk".
    if (std::find(_warned.begin(), _warned.end(), kind + name) == _warned.end()) {
        _warned.push_back(kind + name);
        Log::Warning("Animator on " + gameObject().path() + ": no " + kind + " parameter \"" + name + "\"");
    }
    return -1;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (int i = Parameter(name, AnimatorController::ParameterType::Bool); i >= 0) _values[i] = value;
}

bool Animator::GetBool(const std::string& name) {
    const int i = Parameter(name, AnimatorController::ParameterType::Bool);
    return i >= 0 && _values[i];
}

void Animator::SetTrigger(const std::string& name) {
    // Stays set across frames until a taken transition consumes it, or until ResetTrigger, Rebind
    // or a new binding clears it.
    if (int i = Parameter(name, AnimatorController::ParameterType::Trigger); i >= 0) _values[i] = true;
}

void Animator::ResetTrigger(const std::string& name) {
    if (int i = Parameter(name, AnimatorController::ParameterType::Trigger); i >= 0) _values[i] = false;
}

// ---- states ----

void Animator::Play(const std::string& stateName) {
    if (!Ready()) return;
    const int state = _controller->FindState(stateName);
    if (state < 0) {
        Log::Warning("Animator on " + gameObject().path() + ": no state \"" + stateName + "\"");
        return;
    }
    // Naming the current state restarts it, as Enter does not compare the two.
    Enter(state);
}

std::string Animator::currentStateName() { return Ready() ? _controller->states[_state].name : std::string(); }

float Animator::normalizedTime() {
    if (!Ready()) return 0;
    const auto& clip = _controller->states[_state].clip;
    const float length = clip ? clip->duration() : 0;
    // Not limited to 1, since _time keeps growing past the end, looping or not: 2.5 seconds into a
    // 2 second clip gives 1.25. Without a clip or length the state counts as played once.
    return length > 0 ? static_cast<float>(_time / length) : 1.0f;
}

void Animator::Enter(int state) {
    _state = state;
    _time = 0;
    _fromStart = true;
    // Counts entries rather than states, so re-entering the same state is noticed too.
    ++_generation;
    ApplyPose();
}

void Animator::Advance(float dt) {
    if (!Ready()) return;
    const auto& state = _controller->states[_state];
    const double from = _time;
    _time += static_cast<double>(dt) * _speed * state.speed;
    const bool inclusive = _fromStart;
    // Cleared before the pose and events run, because a state entered from either sets it again
    // and that value has to survive for the next advance.
    _fromStart = false;
    ApplyPose();
    const uint64_t generation = _generation;
    if (state.clip) FireEvents(*state.clip, from, _time, inclusive);
    // An event may have changed the state, or disabled or destroyed this animator.
    if (generation != _generation || !isActiveAndEnabled()) return;
    TryTransition();
}

void Animator::TryTransition() {
    const auto& clip = _controller->states[_state].clip;
    const float length = clip ? clip->duration() : 0;
    // A state with no clip or no length counts as one finished pass: exitTime 1 is met at once,
    // while 2 is never met.
    const double passes = length > 0 ? _time / length : 1.0;
    for (const auto& rule : _compiled->rules) {
        if (rule.from >= 0 && rule.from != _state) continue;
        if (rule.from < 0 && rule.to == _state && !rule.canTransitionToSelf) continue;
        // The small tolerance lets a pass that ends a rounding error short of exitTime still
        // count.
        if (rule.hasExitTime && passes + 1e-6 < rule.exitTime) continue;
        bool holds = true;
        // A trigger check ignores the authored value and asks only whether the trigger is set. A
        // rule without checks holds on its exit time alone.
        for (const auto& check : rule.checks) holds = holds && (check.trigger ? _values[check.parameter] : _values[check.parameter] == check.value);
        if (!holds) continue;
        // Only the triggers of the rule taken are consumed; others stay set for later frames. This
        // comes before Enter, so a trigger set while the new pose is applied is not lost.
        for (const auto& check : rule.checks)
            if (check.trigger) _values[check.parameter] = false;
        Enter(rule.to);
        return;
    }
}

// ---- pose ----

void Animator::ApplyPose() {
    const auto& clip = _controller->states[_state].clip;
    if (!clip || _bindings[_state].empty()) return;
    const float length = clip->duration();
    float t = static_cast<float>(_time);
    // Looping wraps: at 5 seconds a 2 second clip is sampled at 1, and at exactly 2 it is back at
    // 0. A clip that does not loop is clamped and holds its last pose.
    if (clip->loop && length > 0) t = static_cast<float>(std::fmod(_time, static_cast<double>(length)));
    else t = std::min(t, length);

    for (Target& target : _targets) target.movePosition = target.moveRotation = target.moveScale = target.moveActive = false;
    for (const Binding& b : _bindings[_state]) {
        Target& target = _targets[b.target];
        Transform* transform = target.transform.get();
        if (!transform) continue;
        const AnimationTrack& track = clip->tracks[b.track];
        const float value = track.curve.Evaluate(t);
        const int property = static_cast<int>(track.property);
        // Relies on the enum's order, three axes per group. LocalEulerAnglesZ is 5 and
        // LocalEulerAnglesX is 3, so it lands on component 2.
        if (property <= static_cast<int>(AnimatedProperty::LocalPositionZ)) {
            // The first track to touch the part loads the present value, so axes without a track
            // keep what other code gave them.
            if (!target.movePosition) target.position = transform->localPosition();
            target.position[property] = value;
            target.movePosition = true;
        } else if (property <= static_cast<int>(AnimatedProperty::LocalEulerAnglesZ)) {
            if (!target.moveRotation && transform->localRotation() != target.written) target.euler = transform->localEulerAngles();
            target.euler[property - static_cast<int>(AnimatedProperty::LocalEulerAnglesX)] = value;
            target.moveRotation = true;
        } else if (property <= static_cast<int>(AnimatedProperty::LocalScaleZ)) {
            if (!target.moveScale) target.scale = transform->localScale();
            target.scale[property - static_cast<int>(AnimatedProperty::LocalScaleX)] = value;
            target.moveScale = true;
        } else {
            target.active = value >= 0.5f;
            target.moveActive = true;
        }
    }
    // Written only after all tracks are staged, so three axis tracks make one write for each part
    // of a transform.
    for (Target& target : _targets) {
        Transform* transform = target.transform.get();
        if (!transform) continue;
        if (target.movePosition) transform->localPosition(target.position);
        if (target.moveRotation) {
            transform->localEulerAngles(target.euler);
            target.written = transform->localRotation();
        }
        if (target.moveScale) transform->localScale(target.scale);
    }
    // Activity last: switching an object on or off runs its lifecycle steps.
    for (size_t i = 0; i < _targets.size(); ++i)
        if (_targets[i].moveActive)
            if (Transform* transform = _targets[i].transform.get()) transform->gameObject().SetActive(_targets[i].active);
}

// ---- events ----

void Animator::FireEvents(const AnimationClip& clip, double from, double to, bool inclusive) {
    if (clip.events.empty()) return;
    const double length = clip.duration();
    // The window excludes its start, since an event exactly there ran in the previous advance; the
    // first advance of a state includes it, so events at time 0 run.
    const auto inWindow = [&](double t) { return (inclusive ? t >= from : t > from) && t <= to; };
    const uint64_t generation = _generation;
    const auto stillHere = [&] { return generation == _generation && isActiveAndEnabled(); };
    if (!clip.loop || length <= 0) {
        for (const auto& event : clip.events) {
            // An event placed after the clip's length runs at its end: with length 1, an event at
            // 1.5 runs at 1.
            const double t = std::min(static_cast<double>(event.time), length);
            if (inWindow(t)) CallEvent(event);
            // Checked after each event; once the state changes or the animator is disabled, the
            // remaining events of the window are dropped.
            if (!stillHere()) return;
        }
        return;
    }
    // A looping clip: every pass that overlaps the window, at most a bounded number per frame.
    const auto firstPass = static_cast<long long>(std::floor(from / length));
    const auto lastPass = std::min(static_cast<long long>(std::floor(to / length)), firstPass + 1000);
    // With length 1 and a window from 0.9 to 2.1, passes 0 to 2 are tried; an event at 0.5 runs
    // once, at 1.5, since 0.5 and 2.5 lie outside.
    for (long long pass = firstPass; pass <= lastPass; ++pass)
        for (const auto& event : clip.events) {
            // Unlike the branch above, an event beyond the length is skipped here rather than
            // moved to the end.
            if (event.time > length) continue;
            // An event at the very end of a pass and one at the start of the next are both run.
            if (inWindow(pass * length + event.time)) CallEvent(event);
            if (!stillHere()) return;
        }
}

void Animator::CallEvent(const AnimationEvent& event) {
    // Collected up front, because a called method may add or remove components; a receiver that is
    // gone by its turn yields null and is passed over.
    std::vector<Ref<Behaviour>> receivers;
    for (const auto& component : gameObject().components())
        if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) receivers.emplace_back(behaviour);
    bool received = false;
    for (const auto& receiver : receivers) {
        Behaviour* behaviour = receiver.get();
        if (!behaviour) continue;
        const MethodInfo* method = behaviour->type().FindMethod(event.method);
        if (!method) continue;
        // Set before the call, so a method that throws still counts as found.
        received = true;
        try {
            // An exception is logged and goes no further, so the other receivers still get the
            // event and the frame continues.
            method->invoke(*behaviour, method->takesArgument ? event.argument : Json());
        } catch (const std::exception& e) {
            Log::Error("Animator on " + gameObject().path() + ": event " + event.method + " failed: " + e.what());
        }
    }
    if (!received && std::find(_warned.begin(), _warned.end(), "event" + event.method) == _warned.end()) {
        _warned.push_back("event" + event.method);
        Log::Warning("Animator on " + gameObject().path() + ": no behaviour has a method \"" + event.method + "\" for the clip's event");
    }
}

}  // namespace Engine
