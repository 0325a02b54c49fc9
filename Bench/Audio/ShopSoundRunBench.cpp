// Whole runs of the shipped shop, two levels played headless by the built-in player in frames of
// 1/60 s, with the sounds on (the player's effects and music switches on, a real audio device on
// SDL's dummy driver, so clips play and mix as in the program) and off (the same device, both
// switches turned off as the settings panel does). Three runs of each, alternated, so that the
// machine's stalls fall on both.
// Budget: sound playback adds no frame over 2 ms. Counters, per kind of run (the median of its
// three runs): the slowest frame after the first in the main thread's own CPU time (max_cpu_ms,
// which other programs' preemption does not inflate) and in wall time (max_ms), the frames whose
// CPU time is over 2 ms (over_2ms); added_max_cpu_ms and added_over_2ms are on minus off.
// effects_heard and music_playing show that the run with sounds did sound.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "Automation/Autoplayer.h"
#include "Automation/HeadlessGame.h"
#include "Bench/Support/Measure.h"
#include "GameUtils/KPDataManager.h"
#include "GameUtils/KPManager.h"
#include "GameUtils/SoundManager.h"

namespace {

using Bench::Median;
using Bench::ThreadCpuMs;

struct Run {
    bool finished = false;
    double maxCpuMs = 0, maxMs = 0;
    int over2ms = 0;
    size_t heard = 0;
    bool music = false;
};

Run PlayTwoLevels(bool sounds) {
    Kappora::HeadlessGame game(540, 1170, true);
    game.runtime().Step(1.0 / 60);  // the services' creation and first frame
    auto& services = *Kappora::GameUtils::KPManager::instance;
    auto& data = *services.dataManager();
    auto& sound = *services.soundManager();
    if (data.GetSoundEffect() != sounds) data.ToggleSoundEffect();
    if (data.GetSoundMusic() != sounds) data.ToggleSoundMusic();
    sound.CheckStartStopMusic();

    auto& player = game.runtime().Service<Kappora::Autoplayer>();
    player.Start(2);
    Run run;
    std::set<std::string> heard;
    for (int frame = 0; !player.finished() && frame < 60 * 240; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuMs();
        game.runtime().Step(1.0 / 60);
        const double cpu = ThreadCpuMs() - cpuStart;
        const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (frame > 0) {  // the first frame starts the level
            run.maxCpuMs = std::max(run.maxCpuMs, cpu);
            run.maxMs = std::max(run.maxMs, wall);
            run.over2ms += cpu > 2.0;
        }
        for (const char* id : {"Button", "Drop", "Stir", "PotionPop", "Star", "Tick", "Coins", "Happy", "Goose", "Purchase"})
            if (auto source = sound.EffectSource(id); source && source->isPlaying()) heard.insert(id);
    }
    run.finished = player.finished();
    run.heard = heard.size();
    run.music = sound.musicSource() && sound.musicSource()->isPlaying();
    return run;
}

void BM_ShopRunSoundsOnVsOff(benchmark::State& state) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    for (auto _ : state) {
        std::vector<double> maxCpu[2], maxWall[2], over[2];
        Run lastOn;
        for (int pair = 0; pair < 3; ++pair)
            for (const bool sounds : {false, true}) {
                const Run run = PlayTwoLevels(sounds);
                if (!run.finished) {
                    state.SkipWithError("the two levels were not finished");
                    return;
                }
                maxCpu[sounds].push_back(run.maxCpuMs);
                maxWall[sounds].push_back(run.maxMs);
                over[sounds].push_back(run.over2ms);
                if (sounds) lastOn = run;
            }
        for (const bool sounds : {false, true}) {
            const std::string kind = sounds ? "on_" : "off_";
            state.counters[kind + "max_cpu_ms"] = Median(maxCpu[sounds]);
            state.counters[kind + "max_ms"] = Median(maxWall[sounds]);
            state.counters[kind + "over_2ms"] = Median(over[sounds]);
        }
        state.counters["added_max_cpu_ms"] = Median(maxCpu[1]) - Median(maxCpu[0]);
        state.counters["added_over_2ms"] = Median(over[1]) - Median(over[0]);
        state.counters["effects_heard"] = static_cast<double>(lastOn.heard);
        state.counters["music_playing"] = lastOn.music ? 1 : 0;
    }
}
BENCHMARK(BM_ShopRunSoundsOnVsOff)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
