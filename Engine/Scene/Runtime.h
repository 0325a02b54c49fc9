#pragma once
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "Engine/Scene/Scene.h"
#include "Engine/Scene/System.h"
#include "Engine/Time/Clock.h"

namespace Engine {

// Runs the scene: owns the scenes, the clock and the systems, drives the lifecycle of every
// behaviour and steps frames. One is current at a time (the program's, or a test's own).
class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static Runtime* TryCurrent();

    Clock& clock() { return _clock; }
    Scene& activeScene() { return *_activeScene; }
    // Objects moved here survive the loading of another scene.
    Scene& persistentScene() { return *_persistentScene; }
    // Replaces the active scene by an empty one of that name (the old one is destroyed).
    Scene& NewScene(const std::string& name);
    void DontDestroyOnLoad(GameObject& root);

    // One frame: advance the clock by realSeconds and run every step of the frame.
    void Step(double realSeconds);
    void Pause(bool paused);
    bool paused() const { return _paused; }
    // Quit notifications, then every object destroyed with the quitting flag set.
    void Quit();
    bool isQuitting() const { return _quitting; }

    // Takes a detached hierarchy into the scene (under parent, or as a root of the active scene)
    // and runs the creation steps of its behaviours before returning.
    GameObject* Adopt(std::unique_ptr<GameObject> root, Transform* parent);
    // Several detached roots at once: every creation step runs after all are in place.
    void AdoptAll(std::vector<std::unique_ptr<GameObject>> roots);

    // Deferred to the end of the frame; immediate only for shutdown and tools.
    void Destroy(Object* object);
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);

    template <class T>
    T& Service() {
        auto it = _serviceIndex.find(typeid(T));
        if (it != _serviceIndex.end()) return static_cast<T&>(*it->second);
        auto owned = std::make_unique<T>();
        T& service = *owned;
        _serviceIndex.emplace(typeid(T), owned.get());
        _systems.push_back(std::move(owned));
        return service;
    }
    template <class T>
    T* FindService() {
        auto it = _serviceIndex.find(typeid(T));
        return it == _serviceIndex.end() ? nullptr : static_cast<T*>(it->second);
    }

    size_t behaviourCount() const;
    size_t routineCount() const { return _routines.size(); }

private:
    friend class GameObject;
    friend class Behaviour;
    friend class Transform;

    struct RoutineEntry {
        RoutineId id;
        Behaviour* owner;
        Routine routine;
        bool stopped = false;
        bool initial = true;
    };

    // Lifecycle plumbing used by objects, components and behaviours.
    void Register(GameObject& object);  // the whole hierarchy
    void RegisterBehaviour(Behaviour& behaviour);
    void Activate(Behaviour& behaviour);
    void Deactivate(Behaviour& behaviour);
    void RefreshActivity(GameObject& object);
    void ApplyActivity(GameObject& object, bool parentActive, std::vector<Behaviour*>& toActivate);
    void DestroyNow(GameObject& object);
    void NotifyDestroy(GameObject& object);
    void ReleaseBehaviour(Behaviour& behaviour);
    RoutineId StartRoutine(Behaviour& owner, Routine routine);
    void StopRoutine(Behaviour& owner, RoutineId id);
    void StopAllRoutines(Behaviour& owner);

    void RunStarts();
    void RunRoutines();
    void ProcessDestroyQueue();
    void Compact();
    template <class F>
    void ForEachRunning(F&& step);

    Clock _clock;
    std::unique_ptr<Scene> _activeScene;
    std::unique_ptr<Scene> _persistentScene;
    std::vector<Behaviour*> _behaviours;  // creation order; null where one was destroyed
    size_t _deadBehaviours = 0;
    std::vector<Behaviour*> _pendingStart;  // not started yet, creation order; null once released
    std::vector<RoutineEntry> _routines;
    RoutineId _nextRoutineId = 0;
    std::vector<Ref<Object>> _destroyQueue;
    std::vector<std::unique_ptr<System>> _systems;
    std::unordered_map<std::type_index, System*> _serviceIndex;
    bool _paused = false;
    bool _quitting = false;
    Runtime* _previous = nullptr;
};

// Shorthands for behaviours.
inline void Destroy(Object* object) { Runtime::Current().Destroy(object); }
template <class T>
void Destroy(const Ref<T>& object) {
    if (object) Runtime::Current().Destroy(object.get());
}

}  // namespace Engine
