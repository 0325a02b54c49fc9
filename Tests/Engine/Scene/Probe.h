#pragma once
// A behaviour that records every lifecycle step it receives, for order tests.
#include <string>
#include <vector>

#include "Engine/Core/Event.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/GameObject.h"

namespace Engine::Testing {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

class Probe : public Behaviour {
    ENGINE_OBJECT(Probe, Behaviour)

    // The label given to the next probe created, so that its creation steps carry it too.
    static std::string& NextLabel() {
        static std::string next = "probe";
        return next;
    }
    Probe() : label(NextLabel()) {}

    std::string label;
    int updates = 0;
    int value = 0;
    Ref<GameObject> target;
    Ref<Probe> other;
    std::vector<int> numbers;
    AuthoredEvent<> onPoke;

    void Poke() { Journal().push_back(label + ".Poke"); }
    void PokeWith(int v) { Journal().push_back(label + ".Poke(" + std::to_string(v) + ")"); }

protected:
    void OnCreate() override { Note("Create"); }
    void OnEnable() override { Note("Enable"); }
    void OnStart() override { Note("Start"); }
    void OnUpdate() override {
        ++updates;
        Note("Update");
    }
    void OnLateUpdate() override { Note("LateUpdate"); }
    void OnPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnQuit() override { Note("Quit"); }
    void OnDisable() override { Note("Disable"); }
    void OnDestroy() override { Note("Destroy"); }

private:
    void Note(const char* step) { Journal().push_back(label + "." + step); }
};

}  // namespace Engine::Testing
