// Whole runs of the game program: the time from starting it to its first frame on screen, and the
// peak memory of rendered and headless runs (the resident set the kernel reports at exit).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "Bench/Support/Measure.h"

extern char** environ;

namespace {

using Bench::Median;

using Clock = std::chrono::steady_clock;

struct Run {
    bool ok = false;
    double seconds = 0;
    double peakMegabytes = 0;
};

// The program measured: POTIONSHOP_BENCH_PROGRAM when set (to compare two builds), else this build's.
std::string ProgramPath() {
    const char* given = std::getenv("POTIONSHOP_BENCH_PROGRAM");
    return given && *given ? given : POTIONSHOP_PROGRAM;
}

// Runs the program with the arguments, offscreen and without a sound device, on a fresh data
// directory; its output goes to /dev/null.
Run RunProgram(std::vector<std::string> arguments) {
    const auto data = std::filesystem::temp_directory_path() / ("potionshop-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    arguments.insert(arguments.begin(), {ProgramPath(), "--data-dir", data.string(), "--seed", "7"});
    std::vector<char*> argv;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("SDL_VIDEODRIVER=", 0) != 0 && std::string(*e).rfind("SDL_AUDIODRIVER=", 0) != 0) variables.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Run run;
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
            run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    std::filesystem::remove_all(data);
    return run;
}

// Starting the program, loading the main scene and presenting the first frame, then quitting
// (budget: 0.3 s to the first frame; the quit is counted too).
void BM_StartToFirstFrame(benchmark::State& state) {
    std::vector<double> seconds;
    for (auto _ : state) {
        const Run run = RunProgram({"--size", "540x1170", "--frames", "1"});
        if (!run.ok) {
            state.SkipWithError("the program failed");
            return;
        }
        seconds.push_back(run.seconds);
    }
    state.counters["median_ms"] = Median(seconds) * 1e3;
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

void Peak(benchmark::State& state, std::vector<std::string> arguments) {
    for (auto _ : state) {
        const Run run = RunProgram(arguments);
        if (!run.ok) {
            state.SkipWithError("the program failed");
            return;
        }
        state.counters["peak_mb"] = run.peakMegabytes;
    }
}

// 60 s of play by the built-in player, rendered at the program's own pace: a level, the shop
// between levels, the next level (budget: 150 MB).
void BM_PeakMemoryRendered(benchmark::State& state) { Peak(state, {"--size", "540x1170", "--autoplay", "10", "--frames", "3600"}); }
BENCHMARK(BM_PeakMemoryRendered)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Three levels played by the built-in player, rendered as fast as it goes: the third is paid
// with a rewarded advertisement (budget: 150 MB).
void BM_PeakMemoryRenderedUncapped(benchmark::State& state) {
    Peak(state, {"--size", "540x1170", "--fixed-dt", "0.0166667", "--autoplay", "3"});
}
BENCHMARK(BM_PeakMemoryRenderedUncapped)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Two levels played headless (budget: 40 MB).
void BM_PeakMemoryHeadless(benchmark::State& state) { Peak(state, {"--headless", "--autoplay", "2"}); }
BENCHMARK(BM_PeakMemoryHeadless)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
