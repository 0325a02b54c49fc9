// One level played headless by the built-in player, from the first order to the shop closing.
#include <benchmark/benchmark.h>

#include "Automation/Autoplayer.h"
#include "Automation/HeadlessGame.h"

namespace {

void BM_AutoplayOneLevel(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<Kappora::HeadlessGame>();
        auto& player = game->runtime().Service<Kappora::Autoplayer>();
        player.Start(1);
        state.ResumeTiming();
        const int frames = game->StepUntil([&] { return player.finished(); }, 60 * 60);
        state.PauseTiming();
        if (!player.finished()) state.SkipWithError("the level was not finished");
        state.counters["frames"] = frames;
        game.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AutoplayOneLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
