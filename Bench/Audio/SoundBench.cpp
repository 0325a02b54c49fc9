// Sound playback on the main thread with a real (dummy-driver) audio device, so clips decode as in
// play: the main scene's services root and sound cues alone, over fresh packaged resources.
//   BM_LoadSoundsAndMusic: creating them (clips found, effects decoded, the music started and
//     decoded), which the program does while loading, before its first frame.
//   BM_FrameWithSounds/1: a frame in which three cues play (stars at their pitches, drops, ticks,
//     coins...) and the stirring loop runs; the slowest frame of the run in wall time and in the
//     thread's own processor time, and how many frames took over 2 ms. BM_FrameWithSounds/0 is
//     the same frame playing nothing, the machine's own stalls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "Bench/Support/Measure.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Data/Resources.h"
#include "Engine/Data/Store.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Scene/SceneFile.h"
#include "Framework/GameAudio.h"

namespace {

using Bench::ThreadCpuMs;

using Kappora::GameAudio;
using Sound = GameAudio::Sound_e;

// The services root and the GameAudio object of the main scene, as a scene of their own.
const std::string& SoundSceneText() {
    static const std::string text = [] {
        std::ifstream file(Engine::Resources::DefaultRoot().parent_path() / "Scenes" / "Main.scene.json");
        const auto scene = nlohmann::json::parse(std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()));
        nlohmann::json kept = nlohmann::json::array();
        for (const auto& object : scene.at("objects"))
            if (object.value("name", "") == "KPManager" || object.value("name", "") == "GameAudio") kept.push_back(object);
        return nlohmann::json{{"objects", kept}}.dump();
    }();
    return text;
}

struct SoundScene {
    SoundScene() : store(Engine::Store::InMemory()), resources(Engine::Resources::DefaultRoot()) {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        Engine::AudioSystem::UseSilentBackend(false);
        Engine::Store::Current(store.get());
        runtime = std::make_unique<Engine::Runtime>();
        runtime->AdoptAll(Engine::SceneFile::ParseScene("sounds.scene.json", SoundSceneText()));
    }
    ~SoundScene() {
        runtime.reset();
        Engine::Store::Current(nullptr);
    }
    std::unique_ptr<Engine::Store> store;
    Engine::Resources resources;  // fresh: every clip is cold
    std::unique_ptr<Engine::Runtime> runtime;
};

void BM_LoadSoundsAndMusic(benchmark::State& state) {
    SoundSceneText();
    for (auto _ : state) {
        auto scene = std::make_unique<SoundScene>();
        benchmark::ClobberMemory();
        state.PauseTiming();
        scene.reset();  // tearing down is not part of loading
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadSoundsAndMusic)->Unit(benchmark::kMillisecond);

// The same frames with sounds (argument 1) or without (0), so that stalls from the machine show
// in both and only what sound adds differs.
void BM_FrameWithSounds(benchmark::State& state) {
    const bool sounds = state.range(0) != 0;
    SoundScene scene;
    const Sound cues[] = {Sound::Button, Sound::Drop, Sound::PotionPop, Sound::Star, Sound::IncomeTick,
                          Sound::CoinsPaid, Sound::Purchase, Sound::Goose, Sound::Happy};
    double slowest = 0, slowestCpu = 0;
    int frame = 0, over = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuMs();
        for (int k = 0; sounds && k < 3; ++k) {
            const Sound cue = cues[(frame * 3 + k) % std::size(cues)];
            GameAudio::Play(cue, nullptr, cue == Sound::Star ? frame % 3 : 0);
        }
        if (sounds && frame % 2 == 0) GameAudio::Stirring();
        scene.runtime->Step(1.0 / 60);
        ++frame;
        const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        slowest = std::max(slowest, wall);
        slowestCpu = std::max(slowestCpu, ThreadCpuMs() - cpuStart);
        if (wall > 2.0) ++over;
    }
    state.counters["max_frame_ms"] = slowest;
    state.counters["max_frame_cpu_ms"] = slowestCpu;  // the thread's own time: without preemption by other programs
    state.counters["frames_over_2ms"] = over;
}
BENCHMARK(BM_FrameWithSounds)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
