// Rendering at 540 x 1170 offscreen: the sample scene against one lit full-screen quad, the CPU
// side of a frame, and the time from start to the first frame.
#include <benchmark/benchmark.h>

#include <chrono>

#include "Engine/Render/GL.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Render/Window.h"
#include "Engine/Scene/Runtime.h"
#include "Tests/Engine/Render/SampleScene.h"

namespace Engine {
namespace {

constexpr int Width = 540, Height = 1170;

std::unique_ptr<Window> OpenOffscreen(benchmark::State& state) {
    WindowOptions options;
    options.width = Width;
    options.height = Height;
    options.offscreen = true;
    options.vsync = false;
    std::string error;
    auto window = Window::Open(options, &error);
    if (!window) state.SkipWithError(("no GL context: " + error).c_str());
    return window;
}

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// The whole frame (scene steps, draw, present, GPU done) against a frame that shades every pixel
// once with the same lighting; the counter `ratio` is scene / quad (budget: at most 2).
void BM_SampleSceneAgainstLitQuad(benchmark::State& state) {
    Runtime runtime;
    auto window = OpenOffscreen(state);
    if (!window) return;
    Testing::BuildSampleScene();
    auto& render = runtime.Service<RenderSystem>();
    for (int i = 0; i < 10; ++i) runtime.Step(1.0 / 60), window->Present();
    double scene = 0, quad = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        runtime.Step(1.0 / 60);
        window->Present();
        GL::Finish();
        scene += Seconds(start);
        start = Clock::now();
        render.DrawLitFullScreenQuad();
        window->Present();
        GL::Finish();
        quad += Seconds(start);
    }
    state.counters["scene_ms"] = benchmark::Counter(scene * 1e3 / static_cast<double>(state.iterations()));
    state.counters["quad_ms"] = benchmark::Counter(quad * 1e3 / static_cast<double>(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(quad > 0 ? scene / quad : 0);
}
BENCHMARK(BM_SampleSceneAgainstLitQuad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The CPU side of drawing a frame: traversal, sorting and GL submission, without waiting for the
// GPU (budget: at most 1 ms).
void BM_FrameCpuSide(benchmark::State& state) {
    Runtime runtime;
    auto window = OpenOffscreen(state);
    if (!window) return;
    Testing::BuildSampleScene();
    auto& render = runtime.Service<RenderSystem>();
    for (int i = 0; i < 10; ++i) runtime.Step(1.0 / 60), window->Present();
    for (auto _ : state) {
        render.Render();
        state.PauseTiming();
        window->Present();
        GL::Finish();
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = render.lastFrame().drawCalls;
}
BENCHMARK(BM_FrameCpuSide)->Unit(benchmark::kMicrosecond);

// Opening the window, building the scene and the first frame on screen (budget: at most 0.3 s,
// with the game's scene loading on top).
void BM_StartToFirstFrame(benchmark::State& state) {
    double open = 0, frame = 0;
    for (auto _ : state) {
        Runtime runtime;
        auto start = Clock::now();
        auto window = OpenOffscreen(state);
        if (!window) return;
        open += Seconds(start);
        start = Clock::now();
        Testing::BuildSampleScene();
        runtime.Step(1.0 / 60);
        window->Present();
        GL::Finish();
        frame += Seconds(start);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["open_ms"] = benchmark::Counter(open * 1e3 / n);
    state.counters["first_frame_ms"] = benchmark::Counter(frame * 1e3 / n);
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace Engine
