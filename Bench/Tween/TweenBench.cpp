// Tween budgets: 10,000 running position tweens updated in one frame (at most 0.5 ms), and the
// cost of making and stopping tweens.
#include <benchmark/benchmark.h>

#include <vector>

#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Tween/Tween.h"

namespace {

using namespace Engine;

constexpr int Count = 10000;

std::vector<GameObject*> MakeObjects(int count) {
    std::vector<GameObject*> objects;
    objects.reserve(count);
    for (int i = 0; i < count; ++i) objects.push_back(GameObject::Create("Moving"));
    return objects;
}

// The tween system's own update: every tween eases and writes its transform's position.
void BM_Update10000PositionTweens(benchmark::State& state) {
    Runtime runtime;
    const auto objects = MakeObjects(Count);
    for (int i = 0; i < Count; ++i)
        Tween::Move(objects[i]->transform(), {float(i % 100), 1, 2}, 1.0f + (i % 7) * 0.1f).SetLoops(-1, LoopType::Yoyo);
    TweenSystem& tweens = TweenSystem::Current();
    runtime.Step(1.0 / 60);
    for (auto _ : state) tweens.OnUpdate();
    state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_Update10000PositionTweens)->Unit(benchmark::kMicrosecond);

// The same through whole frames, with a local move and a callback on every tenth tween.
void BM_Frame10000MixedTweens(benchmark::State& state) {
    Runtime runtime;
    const auto objects = MakeObjects(Count);
    int updates = 0;
    for (int i = 0; i < Count; ++i) {
        Tweener t = i % 2 ? Tween::Move(objects[i]->transform(), {1, 2, 3}, 2.0f)
                          : Tween::LocalMove(objects[i]->transform(), {3, 2, 1}, 2.0f);
        t.SetEase(Ease::OutBack).SetLoops(-1, LoopType::Yoyo);
        if (i % 10 == 0) t.OnUpdate([&] { ++updates; });
    }
    for (auto _ : state) runtime.Step(1.0 / 60);
    benchmark::DoNotOptimize(updates);
    state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_Frame10000MixedTweens)->Unit(benchmark::kMicrosecond);

// Stopping an object's tweens and starting new ones, as every game tween does, among 10,000.
void BM_KillAndRestartAmong10000(benchmark::State& state) {
    Runtime runtime;
    const auto objects = MakeObjects(Count);
    for (int i = 0; i < Count; ++i) Tween::Scale(objects[i]->transform(), 2.0f, 100.0f);
    int next = 0;
    for (auto _ : state) {
        Transform& t = objects[next]->transform();
        next = (next + 1) % Count;
        Tween::Kill(&t);
        Tween::Scale(t, 1.0f, 0.5f).SetEase(Ease::OutBack).OnComplete([] {});
        if (next % 256 == 0) runtime.Step(1.0 / 60);  // reclaims the stopped slots
    }
}
BENCHMARK(BM_KillAndRestartAmong10000)->Unit(benchmark::kMicrosecond);

}  // namespace
