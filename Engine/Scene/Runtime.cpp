/*
 * Takes behaviours through creation, enabling, start, frame steps and destruction, and runs whole
 * frames for the scenes and systems it owns. Adopt and AdoptAll place hierarchies, register their
 * behaviours and then activate them, which runs OnCreate and OnEnable at once, while OnStart waits
 * for RunStarts in a later Step. Callbacks may create or destroy objects in the middle of a loop,
 * so the shared lists are walked by index, and entries are nulled or marked and erased only when
 * the walk is over. Destroy merely queues; Step empties the queue after rendering.
 */
#include "Engine/Scene/Runtime.h"

#include <algorithm>
#include <stdexcept>

#include "Engine/Core/Log.h"

namespace Engine {
namespace {
Runtime*& CurrentRuntime() {
    static Runtime* runtime = nullptr;
    return runtime;
}

// Visits a parent before its children, which makes registration and creation run from the top
// down.
template <class F>
void ForEachObject(GameObject& root, F&& visit) {
    visit(root);
    for (size_t i = 0; i < root.children().size(); ++i) ForEachObject(*root.children()[i], visit);
}

// Returns a separate list, so a callback that adds a component does not disturb the caller's loop.
std::vector<Behaviour*> BehavioursOf(GameObject& object) {
    std::vector<Behaviour*> found;
    for (const auto& c : object.components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) found.push_back(b);
    return found;
}
}  // namespace

Runtime::Runtime()
    : _activeScene(std::make_unique<Scene>("Untitled")), _persistentScene(std::make_unique<Scene>("DontDestroyOnLoad")) {
    // Remembers the runtime that was current, so that the destructor can hand both the runtime and
    // the clock back to it.
    _previous = CurrentRuntime();
    CurrentRuntime() = this;
    Clock::Current(&_clock);
}

Runtime::~Runtime() {
    // Tear down without lifecycle calls: nothing may run against a half-destroyed runtime.
    for (Behaviour* b : _behaviours)
        if (b) b->_runtime = nullptr;
    _behaviours.clear();
    _pendingStart.clear();
    // Coroutine frames go first, while the objects their locals may refer to still exist. The
    // scenes follow, and the systems go last, newest first.
    _routines.clear();
    _activeScene.reset();
    _persistentScene.reset();
    while (!_systems.empty()) _systems.pop_back();
    _serviceIndex.clear();
    CurrentRuntime() = _previous;
    Clock::Current(_previous ? &_previous->_clock : nullptr);
}

Runtime& Runtime::Current() {
    if (!CurrentRuntime()) throw std::logic_error("no engine runtime is running");
    return *CurrentRuntime();
}

Runtime* Runtime::TryCurrent() { return CurrentRuntime(); }

size_t Runtime::behaviourCount() const { return _behaviours.size() - _deadBehaviours; }

// ---- scenes ----

Scene& Runtime::NewScene(const std::string& name) {
    while (_activeScene->rootCount() > 0) DestroyNow(*_activeScene->_roots.back());
    // The loop above has sent each root through DestroyNow, including roots added by OnDestroy
    // calls on the way, so the old scene is empty when it is replaced.
    _activeScene = std::make_unique<Scene>(name);
    return *_activeScene;
}

void Runtime::DontDestroyOnLoad(GameObject& root) {
    // Children, and roots that are not in the active scene, are left where they are. The search
    // below relies on this to find the object among the active roots.
    if (root.parent() || root.scene() != _activeScene.get()) return;
    auto& roots = _activeScene->_roots;
    auto it = std::find_if(roots.begin(), roots.end(), [&](const auto& o) { return o.get() == &root; });
    _persistentScene->_roots.push_back(std::move(*it));
    roots.erase(it);
    ForEachObject(root, [&](GameObject& o) { o._scene = _persistentScene.get(); });
}

GameObject* Runtime::Adopt(std::unique_ptr<GameObject> root, Transform* parent) {
    GameObject* raw = root.get();
    Scene* scene = parent ? parent->gameObject().scene() : _activeScene.get();
    if (parent) {
        raw->_parent = &parent->gameObject();
        parent->gameObject()._children.push_back(std::move(root));
    } else {
        _activeScene->_roots.push_back(std::move(root));
    }
    raw->transform()._dirty = false;
    raw->transform().MarkDirty();
    // Activity must be settled under the new parent before Register, because Activate skips
    // behaviours whose object is inactive in the hierarchy.
    raw->RefreshDetachedActivity();
    if (!scene) return raw;  // placed under a template object: stays inert
    ForEachObject(*raw, [&](GameObject& o) { o._scene = scene; });
    Register(*raw);
    return raw;
}

void Runtime::AdoptAll(std::vector<std::unique_ptr<GameObject>> roots) {
    std::vector<GameObject*> adopted;
    for (auto& root : roots) {
        adopted.push_back(root.get());
        root->RefreshDetachedActivity();
        ForEachObject(*root, [&](GameObject& o) { o._scene = _activeScene.get(); });
        _activeScene->_roots.push_back(std::move(root));
    }
    // Registers the behaviours of all roots before activating the first. With roots A and B, the
    // OnCreate calls of A already run with B placed and registered.
    std::vector<Behaviour*> order;
    for (GameObject* root : adopted)
        ForEachObject(*root, [&](GameObject& o) {
            for (Behaviour* b : BehavioursOf(o)) {
                RegisterBehaviour(*b);
                order.push_back(b);
            }
        });
    for (Behaviour* b : order) Activate(*b);
}

void Runtime::Register(GameObject& root) {
    std::vector<Behaviour*> order;
    ForEachObject(root, [&](GameObject& o) {
        for (Behaviour* b : BehavioursOf(o)) {
            RegisterBehaviour(*b);
            order.push_back(b);
        }
    });
    for (Behaviour* b : order) Activate(*b);
}

// ---- lifecycle ----

void Runtime::RegisterBehaviour(Behaviour& behaviour) {
    // A behaviour gets one slot only; registering it again changes nothing.
    if (behaviour._runtime) return;
    behaviour._runtime = this;
    // The slot is the behaviour's index in the list, which lets ReleaseBehaviour find it without a
    // search. Compact has to renumber the slots when it moves entries.
    behaviour._slot = _behaviours.size();
    _behaviours.push_back(&behaviour);
    _pendingStart.push_back(&behaviour);
}

void Runtime::ReleaseBehaviour(Behaviour& behaviour) {
    if (behaviour._runtime != this) return;
    if (behaviour._slot < _behaviours.size() && _behaviours[behaviour._slot] == &behaviour) {
        // Nulled rather than erased, so that loops now walking the list by index keep their place.
        _behaviours[behaviour._slot] = nullptr;
        ++_deadBehaviours;
    }
    if (!behaviour._started) std::replace(_pendingStart.begin(), _pendingStart.end(), &behaviour, static_cast<Behaviour*>(nullptr));
    StopAllRoutines(behaviour);
    behaviour._runtime = nullptr;
}

// Runs OnCreate once in a behaviour's life and OnEnable once per enabled period. On an inactive
// object both wait until RefreshActivity turns the object on. Each flag is set before its call, so
// a nested Activate does not repeat the call.
void Runtime::Activate(Behaviour& b) {
    if (b._destroyed || b._runtime != this) return;
    if (!b.gameObject().activeInHierarchy()) return;
    if (!b._created) {
        b._created = true;
        b.OnCreate();
    }
    // The conditions are tested again because OnCreate may have disabled or destroyed the
    // behaviour, or switched its object off.
    if (b._enabled && !b._enabledState && !b._destroyed && b.gameObject().activeInHierarchy()) {
        b._enabledState = true;
        b.OnEnable();
    }
}

void Runtime::Deactivate(Behaviour& b) {
    if (!b._enabledState) return;
    b._enabledState = false;
    b.OnDisable();
}

void Runtime::RefreshActivity(GameObject& object) {
    const bool parentActive = !object._parent || object._parent->_activeInHierarchy;
    std::vector<Behaviour*> toActivate;
    ApplyActivity(object, parentActive, toActivate);
    // Activation waits until the whole hierarchy has its new flags, so OnCreate and OnEnable do
    // not see it half updated. Deactivation runs during the walk itself.
    for (Behaviour* b : toActivate) Activate(*b);
}

void Runtime::ApplyActivity(GameObject& object, bool parentActive, std::vector<Behaviour*>& toActivate) {
    // Calls follow changes of the combined state, not of the object's own flag: a child that is
    // itself switched off stays inactive when its parent is turned on, and gets no calls.
    const bool now = parentActive && object._activeSelf;
    const bool was = object._activeInHierarchy;
    object._activeInHierarchy = now;
    if (was && !now) {
        for (Behaviour* b : BehavioursOf(object)) {
            Deactivate(*b);
            // Routines end for good here; turning the object on again does not bring them back.
            StopAllRoutines(*b);
        }
    } else if (!was && now) {
        for (Behaviour* b : BehavioursOf(object)) toActivate.push_back(b);
    }
    for (size_t i = 0; i < object._children.size(); ++i) ApplyActivity(*object._children[i], now, toActivate);
}

void Runtime::Pause(bool paused) {
    if (_paused == paused) return;
    _paused = paused;
    for (size_t i = 0; i < _behaviours.size(); ++i)
        if (Behaviour* b = _behaviours[i]; b && b->_created) b->OnPause(paused);
    for (auto& system : _systems) system->OnPause(paused);
}

void Runtime::Quit() {
    if (_quitting) return;
    for (size_t i = 0; i < _behaviours.size(); ++i)
        if (Behaviour* b = _behaviours[i]; b && b->_created) b->OnQuit();
    for (auto& system : _systems) system->OnQuit();
    // Set after the OnQuit calls, which still read isQuitting as false, and before the OnDestroy
    // calls below, which read it as true. From here on Step does nothing.
    _quitting = true;
    for (Scene* scene : {_activeScene.get(), _persistentScene.get()})
        while (scene->rootCount() > 0) DestroyNow(*scene->_roots.front());
    _routines.clear();
}

// ---- destruction ----

void Runtime::Destroy(Object* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (go->_destroyPending) return;
        go->_destroyPending = true;
    } else if (dynamic_cast<Transform*>(object)) {
        Log::Error("a transform cannot be destroyed without its object: " + object->name());
        return;
    } else if (!dynamic_cast<Component*>(object)) {
        return;
    }
    _destroyQueue.emplace_back(object);
}

void Runtime::ProcessDestroyQueue() {
    while (!_destroyQueue.empty()) {
        // The batch is moved out because OnDestroy may queue more objects while it is being
        // walked. The outer loop handles those in the same frame.
        auto queue = std::move(_destroyQueue);
        _destroyQueue.clear();
        for (auto& ref : queue) {
            // Read only when its turn comes, since an earlier entry may have destroyed it already,
            // as when a parent and its child are both queued.
            Object* object = ref.get();
            if (!object) continue;
            if (auto* go = dynamic_cast<GameObject*>(object)) DestroyImmediate(go);
            else DestroyImmediate(static_cast<Component*>(object));
        }
    }
}

void Runtime::NotifyDestroy(GameObject& object) {
    for (Behaviour* b : BehavioursOf(object)) {
        if (b->_destroyed) continue;
        Deactivate(*b);
        StopAllRoutines(*b);
        // Set before OnDestroy so that a nested destruction does not notify the behaviour twice.
        // Memory is freed only after the whole hierarchy has been notified, so a child's OnDestroy
        // can still reach its parent.
        b->_destroyed = true;
        if (b->_created) b->OnDestroy();
        ReleaseBehaviour(*b);
    }
    for (size_t i = 0; i < object._children.size(); ++i) NotifyDestroy(*object._children[i]);
}

void Runtime::DestroyNow(GameObject& object) {
    NotifyDestroy(object);
    // Take the object out of its owner; the owner's unique_ptr frees it and its hierarchy.
    auto& owner = object._parent ? object._parent->_children
                  : object._scene ? object._scene->_roots
                                  : _activeScene->_roots;
    // Searched only after the notifications, because these may have changed the owner's list.
    auto it = std::find_if(owner.begin(), owner.end(), [&](const auto& o) { return o.get() == &object; });
    if (it == owner.end()) return;
    // Held in a local so that the list is consistent again before the destructors run at the end
    // of the function.
    std::unique_ptr<GameObject> doomed = std::move(*it);
    owner.erase(it);
}

void Runtime::DestroyImmediate(GameObject* object) {
    if (object) DestroyNow(*object);
}

void Runtime::DestroyImmediate(Component* component) {
    if (!component || dynamic_cast<Transform*>(component)) return;
    GameObject& owner = component->gameObject();
    if (auto* b = dynamic_cast<Behaviour*>(component); b && !b->_destroyed) {
        Deactivate(*b);
        StopAllRoutines(*b);
        b->_destroyed = true;
        if (b->_created) b->OnDestroy();
        ReleaseBehaviour(*b);
    }
    auto& list = owner._components;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == component; });
    if (it == list.end()) return;
    std::unique_ptr<Component> doomed = std::move(*it);
    list.erase(it);
}

// ---- routines ----

RoutineId Runtime::StartRoutine(Behaviour& owner, Routine routine) {
    auto& promise = routine.promise();
    // The body is still suspended at its start. The anchors record this moment, and due demands a
    // later frame, so the routine first runs in the next frame at the earliest.
    promise.anchorTime = _clock.time();
    promise.anchorRealTime = _clock.unscaledTime();
    promise.anchorFrame = _clock.frameCount();
    promise.waitKind = Routine::WaitKind::Frame;
    const RoutineId id = ++_nextRoutineId;
    _routines.push_back({id, &owner, std::move(routine)});
    ++owner._routineCount;
    return id;
}

void Runtime::StopRoutine(Behaviour& owner, RoutineId id) {
    for (auto& e : _routines)
        if (e.id == id && e.owner == &owner && !e.stopped) {
            e.stopped = true;
            --owner._routineCount;
        }
}

// Only marks the entries, since the call may come from inside one of these routines, whose
// coroutine must not be destroyed while it runs. RunRoutines erases them after its loop.
void Runtime::StopAllRoutines(Behaviour& owner) {
    if (owner._routineCount == 0) return;
    for (auto& e : _routines)
        if (e.owner == &owner && !e.stopped) e.stopped = true;
    owner._routineCount = 0;
}

void Runtime::RunRoutines() {
    const uint64_t frame = _clock.frameCount();
    // The small tolerance keeps rounding from costing a frame: a wait until 0.5 is over at
    // 0.4999995. An empty condition counts as met.
    const auto due = [&](const Routine::promise_type& p) {
        if (frame <= p.anchorFrame) return false;
        switch (p.waitKind) {
            case Routine::WaitKind::Frame: return true;
            case Routine::WaitKind::ScaledSeconds: return _clock.time() >= p.waitUntil - 1e-6;
            case Routine::WaitKind::RealSeconds: return _clock.unscaledTime() >= p.waitUntil - 1e-6;
            case Routine::WaitKind::Condition: return !p.condition || p.condition();
        }
        return true;
    };
    const size_t count = _routines.size();
    for (size_t i = 0; i < count; ++i) {
        // Entries may move while a routine runs (it can start others): index, never hold.
        while (!_routines[i].stopped && !_routines[i].routine.done() && due(_routines[i].routine.promise())) {
            auto& promise = _routines[i].routine.promise();
            // The first stretch keeps the anchors from StartRoutine, so its wait counts from the
            // start: started at 2.0 and first resumed at 2.1, a wait of 0.5 seconds ends at 2.5.
            // If that first wait is already over, the loop resumes the routine again in this
            // frame; then anchorFrame becomes the current frame and due ends the loop.
            if (!_routines[i].initial) {
                promise.anchorTime = _clock.time();
                promise.anchorRealTime = _clock.unscaledTime();
                promise.anchorFrame = frame;
            }
            _routines[i].initial = false;
            _routines[i].routine.Resume();
            // Looked up afresh, because a routine started during Resume may have made the vector
            // reallocate.
            auto& entry = _routines[i];
            if (entry.routine.promise().error) {
                try {
                    std::rethrow_exception(entry.routine.promise().error);
                } catch (const std::exception& e) {
                    // The owner of a stopped entry may already be freed, so its path is read only
                    // while the entry is not stopped.
                    Log::Error(std::string("a routine of ") + (entry.stopped ? "a destroyed behaviour" : entry.owner->gameObject().path()) + " failed: " + e.what());
                } catch (...) {
                    Log::Error("a routine failed");
                }
                entry.routine.promise().error = nullptr;
                if (!entry.stopped) {
                    entry.stopped = true;
                    --entry.owner->_routineCount;
                }
            }
        }
        auto& entry = _routines[i];
        if (!entry.stopped && entry.routine.done()) {
            entry.stopped = true;
            --entry.owner->_routineCount;
        }
    }
    std::erase_if(_routines, [](const RoutineEntry& e) { return e.stopped; });
}

// ---- the frame ----

template <class F>
void Runtime::ForEachRunning(F&& step) {
    // The count is fixed up front, so behaviours registered during a step are not reached. Slots
    // are read one by one, so one destroyed earlier in the pass shows up as null.
    const size_t count = _behaviours.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = _behaviours[i];
        if (b && b->_started && b->_enabledState) step(*b);
    }
}

void Runtime::RunStarts() {
    if (_pendingStart.empty()) return;
    // In creation order; those created by a first-frame step wait for the next frame.
    const size_t count = _pendingStart.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = _pendingStart[i];
        // A behaviour that is not enabled yet stays on the list, and its OnStart runs in the first
        // frame that finds it enabled.
        if (b && b->_enabledState && !b->_started) {
            b->_started = true;
            b->OnStart();
        }
    }
    std::erase_if(_pendingStart, [](const Behaviour* b) { return !b || b->_started; });
}

void Runtime::Compact() {
    // Waits until at least a quarter of the slots are null: with 12 slots, 2 nulls are left alone
    // and 3 are removed. Moving entries would upset a running index loop, so Step calls this last.
    if (_deadBehaviours == 0 || _deadBehaviours * 4 < _behaviours.size()) return;
    std::erase(_behaviours, nullptr);
    for (size_t i = 0; i < _behaviours.size(); ++i) _behaviours[i]->_slot = i;
    _deadBehaviours = 0;
}

void Runtime::Step(double realSeconds) {
    if (_quitting) return;
    _clock.Advance(realSeconds);
    // Comes before the other steps, so OnStart precedes a behaviour's first update. One created
    // later in this frame gets no updates until the next.
    RunStarts();
    // Walked by index because a call may add a system through Service, which can reallocate the
    // vector.
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnEarlyUpdate();
    // Depending on the clock, a frame holds no fixed step, one or several; in each, behaviours go
    // before systems.
    for (int steps = _clock.TakeFixedSteps(); steps > 0; --steps) {
        ForEachRunning([](Behaviour& b) { b.OnFixedUpdate(); });
        for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnFixedStep();
    }
    ForEachRunning([](Behaviour& b) { b.OnUpdate(); });
    RunRoutines();
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnUpdate();
    ForEachRunning([](Behaviour& b) { b.OnLateUpdate(); });
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnLateUpdate();
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnRender();
    // Objects destroyed during the frame last through its late update and rendering, and are gone
    // by OnEndOfFrame.
    ProcessDestroyQueue();
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnEndOfFrame();
    Compact();
}

}  // namespace Engine
