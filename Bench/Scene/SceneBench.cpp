// Object model budgets: instantiating a 50-object template, and the frame cost of idle behaviours.
#include <benchmark/benchmark.h>

#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/Runtime.h"

namespace {

using namespace Engine;

class Idle : public Behaviour {
protected:
    void OnUpdate() override {}
};

// A root with 49 descendants, five levels deep, each with an idle behaviour.
std::unique_ptr<GameObject> MakeTemplate() {
    auto root = std::make_unique<GameObject>("Root");
    root->AddComponent<Idle>();
    int made = 1;
    std::vector<GameObject*> level{root.get()};
    // Works breadth first with three children per parent: the levels hold 1, 3, 9 and 27 objects,
    // 40 in all, and the limit of 50 cuts the fifth level short at 10.
    while (made < 50) {
        std::vector<GameObject*> next;
        for (GameObject* parent : level)
            for (int i = 0; i < 3 && made < 50; ++i, ++made) {
                auto child = std::make_unique<GameObject>("Child" + std::to_string(made));
                child->AddComponent<Idle>();
                child->transform().localPosition({float(i), 0, 0});
                // The raw pointer has to be taken here, before the next statement moves the
                // unique_ptr away.
                next.push_back(child.get());
                parent->AppendDetachedChild(std::move(child));
            }
        level = next;
    }
    return root;
}

void BM_Instantiate50ObjectTemplate(benchmark::State& state) {
    Runtime runtime;
    auto templ = MakeTemplate();
    std::vector<GameObject*> copies;
    for (auto _ : state) {
        copies.push_back(Instantiate(*templ));
        // Copies are destroyed in batches, untimed: at most 256 x 50 = 12,800 copied objects pile
        // up, and the timer is paused once per batch, not on every iteration.
        if (copies.size() == 256) {
            state.PauseTiming();
            for (GameObject* c : copies) runtime.DestroyImmediate(c);
            copies.clear();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_Instantiate50ObjectTemplate)->Unit(benchmark::kMicrosecond);

void BM_FrameWith1000IdleBehaviours(benchmark::State& state) {
    Runtime runtime;
    for (int i = 0; i < 1000; ++i) GameObject::Create("Idle")->AddComponent<Idle>();
    // The first frame after creation runs before the loop, so only later frames are timed.
    runtime.Step(1.0 / 60);
    for (auto _ : state) runtime.Step(1.0 / 60);
}
BENCHMARK(BM_FrameWith1000IdleBehaviours)->Unit(benchmark::kMicrosecond);

}  // namespace
