/*
 * Times spline work at two levels: direct evaluation of a point and a direction, and whole frames
 * in which five followers share one path. Both benchmarks construct a Runtime first, then build
 * the same eight-point path in it.
 */
#include <benchmark/benchmark.h>

#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Spline/SplineFollower.h"
#include "Engine/Spline/SplinePath.h"

using namespace Engine;

namespace {

SplinePath* QueuePath() {
    auto* path = GameObject::Create("Path")->AddComponent<SplinePath>();
    path->points({{0, 0, -8}, {1, 0, -5}, {0, 0, -2}, {-1, 0, 1}, {0, 0, 4}, {2, 0, 6}, {5, 0, 6}, {8, 0, 5}});
    path->triggerGroups() = {{"arrive", {{"counter", 0.6, {}}}}, {"leave", {{"exit", 0.95, {}}}}};
    return path;
}

// One position and direction on an eight-point path.
void BM_EvaluatePositionAndDirection(benchmark::State& state) {
    Runtime runtime;
    SplinePath* path = QueuePath();
    double p = 0;
    for (auto _ : state) {
        // Steps through the path by thousandths and returns to 0 only after a value of 1 or more
        // has been evaluated, so p can pass 1 by less than one step.
        p = p >= 1 ? 0 : p + 0.001;
        benchmark::DoNotOptimize(path->EvaluatePosition(p));
        benchmark::DoNotOptimize(path->EvaluateDirection(p));
    }
}
BENCHMARK(BM_EvaluatePositionAndDirection);

// A frame of a full customer queue: five followers walking the path.
void BM_FrameWithFiveFollowers(benchmark::State& state) {
    Runtime runtime;
    SplinePath* path = QueuePath();
    std::vector<SplineFollower*> walkers;
    for (int i = 0; i < 5; ++i) {
        auto* f = GameObject::Create("Customer")->AddComponent<SplineFollower>();
        f->path(path);
        f->followSpeed(0.5f);
        walkers.push_back(f);
    }
    runtime.Step(1.0 / 60);
    for (auto _ : state) {
        // A walker that has reached the end goes back to the start before the step, so all five
        // still have path ahead of them however many iterations run. This check is part of the
        // timed frame.
        for (SplineFollower* f : walkers)
            if (f->percent() >= 1) f->SetPercent(0);
        runtime.Step(1.0 / 60);
    }
}
BENCHMARK(BM_FrameWithFiveFollowers);

}  // namespace
