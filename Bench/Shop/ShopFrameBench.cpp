// The game's own frames at 540 x 1170 offscreen, each against one lit full-screen quad measured in
// the same run: the shop as the player first sees it and the stirring view. Every frame is synced
// with glFinish after its swap, since an offscreen swap never blocks and would hide or pile up work.
// Also the CPU side of a shop frame and the slow frames of 60 s played by the built-in player.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include "Automation/Autoplayer.h"
#include "Automation/HeadlessGame.h"
#include "Bench/Support/Measure.h"
#include "Engine/Core/Random.h"
#include "Engine/Render/GL.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Render/Window.h"
#include "Framework/KPBehaviour.h"
#include "Player/Player.h"

namespace {

using Bench::Median;
using Bench::ProcessCpuSeconds;
using Bench::ThreadCpuSeconds;

using namespace Engine;
using Clock = std::chrono::steady_clock;

constexpr int Width = 540, Height = 1170;
constexpr double Dt = 1.0 / 60;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// The main scene in a window of its own, as the program shows it.
struct ShownGame {
    explicit ShownGame(benchmark::State& state) {
        WindowOptions options;
        options.width = Width;
        options.height = Height;
        options.offscreen = true;
        options.vsync = false;
        std::string error;
        window = Window::Open(options, &error);
        if (!window) {
            state.SkipWithError(("no GL context: " + error).c_str());
            return;
        }
        // One seed for every run: the customers' looks and the mix differ with it, and so does the frame.
        Random::Seed(7);
        game = std::make_unique<Kappora::HeadlessGame>(Width, Height);
    }
    ~ShownGame() {
        game.reset();
        window.reset();
    }
    explicit operator bool() const { return game != nullptr; }

    // One frame as the program runs it, waited for until the GPU is done; returns its seconds, and
    // the main thread's CPU seconds before the swap (the CPU side) in cpu.
    double Frame(double* cpu = nullptr) {
        const auto start = Clock::now();
        const double thread = ThreadCpuSeconds();
        window->PollEvents();
        game->runtime().Step(Dt);
        if (cpu) *cpu = ThreadCpuSeconds() - thread;
        window->Present();
        GL::Finish();
        return Seconds(start);
    }
    double Quad(bool shopLighting = false) {
        const auto start = Clock::now();
        game->runtime().Service<RenderSystem>().DrawLitFullScreenQuad(shopLighting);
        window->Present();
        GL::Finish();
        return Seconds(start);
    }

    // Alternates game frames and reference frames; reports medians and their ratio. The reference
    // is a quad with diffuse, ambient and fog; ratio_shop_lighting compares with a quad shaded by
    // the shop's own full program (highlight and rim included).
    // With redrawLayer every frame draws the cached picture of the still surfaces again, the cost
    // of the frame after something settles or the view stops.
    // Each measured frame follows a game frame, as in play: after the quads, which cover the
    // whole window, a frame restores all of the cached picture, and after a frame only what that
    // frame drew over it (partial repaint).
    void Compare(benchmark::State& state, bool redrawLayer = false) {
        auto& render = game->runtime().Service<RenderSystem>();
        std::vector<double> frames, quads, shopQuads, cpus, frameWork, quadWork;
        int redraws = 0;
        double repainted = 0;
        int copied = 0;  // frames copied from the picture without drawing it again
        for (auto _ : state) {
            Frame();
            if (redrawLayer) render.RefreshStaticLayer();
            double cpu = 0;
            double work = ProcessCpuSeconds();
            frames.push_back(Frame(&cpu));
            frameWork.push_back(ProcessCpuSeconds() - work);
            cpus.push_back(cpu);
            redraws += render.lastFrame().layerRedraws;
            if (render.lastFrame().fromLayer > 0 && render.lastFrame().layerRedraws == 0)
                repainted += static_cast<double>(render.lastFrame().repainted), ++copied;
            work = ProcessCpuSeconds();
            quads.push_back(Quad());
            quadWork.push_back(ProcessCpuSeconds() - work);
            shopQuads.push_back(Quad(true));
        }
        const double frame = Median(frames), quad = Median(quads);
        const double fw = Median(frameWork), qw = Median(quadWork);
        state.counters["frame_work_ms"] = fw * 1e3;
        state.counters["quad_work_ms"] = qw * 1e3;
        state.counters["work_ratio"] = qw > 0 ? fw / qw : 0;
        state.counters["frame_ms"] = frame * 1e3;
        state.counters["quad_ms"] = quad * 1e3;
        state.counters["cpu_ms"] = Median(cpus) * 1e3;
        state.counters["ratio"] = quad > 0 ? frame / quad : 0;
        const double shopQuad = Median(shopQuads);
        state.counters["ratio_shop_lighting"] = shopQuad > 0 ? frame / shopQuad : 0;
        const auto& stats = game->runtime().Service<RenderSystem>().lastFrame();
        state.counters["draw_calls"] = stats.drawCalls + stats.overlayDrawCalls;
        state.counters["draws_3d"] = stats.drawCalls;
        state.counters["opaque"] = stats.opaque;
        state.counters["transparent"] = stats.transparent;
        state.counters["triangles"] = static_cast<double>(stats.triangles);
        state.counters["from_layer"] = stats.fromLayer;
        state.counters["overlay_from_layer"] = stats.overlayFromLayer;
        state.counters["transparent_from_layer"] = stats.transparentFromLayer;
        state.counters["layer_redraws"] = redraws;
        // Of the frames copied from the picture without drawing it again: how many, and the share
        // of the screen whose colour they restored from it, on average (1: all of it).
        state.counters["copied_frames"] = copied;
        state.counters["repainted_share"] = copied ? repainted / copied / (Width * Height) : 0;
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<Kappora::HeadlessGame> game;
};

// The shop from the player's start pose with the first customer at the counter (budget: ratio at
// most 2, CPU side at most 1 ms).
void BM_ShopFrameAgainstLitQuad(benchmark::State& state) {
    ShownGame shown(state);
    if (!shown) return;
    for (int i = 0; i < 240; ++i) shown.Frame();
    shown.Compare(state);
}
BENCHMARK(BM_ShopFrameAgainstLitQuad)->Unit(benchmark::kMillisecond)->Iterations(300);

// The same frame with every surface drawn (no cached picture of the still ones), for comparison.
void BM_ShopFrameWithoutStaticLayer(benchmark::State& state) {
    ShownGame shown(state);
    if (!shown) return;
    shown.game->runtime().Service<RenderSystem>().staticLayer(false);
    for (int i = 0; i < 240; ++i) shown.Frame();
    shown.Compare(state);
}
BENCHMARK(BM_ShopFrameWithoutStaticLayer)->Unit(benchmark::kMillisecond)->Iterations(300);

// The same frame restoring all of the cached picture's colour each frame (no partial repaint).
void BM_ShopFrameWithoutPartialRepaint(benchmark::State& state) {
    ShownGame shown(state);
    if (!shown) return;
    shown.game->runtime().Service<RenderSystem>().partialRepaint(false);
    for (int i = 0; i < 240; ++i) shown.Frame();
    shown.Compare(state);
}
BENCHMARK(BM_ShopFrameWithoutPartialRepaint)->Unit(benchmark::kMillisecond)->Iterations(300);

// The same frame when it draws the cached picture again (budget: under 16.7 ms).
void BM_ShopFrameRedrawingStaticLayer(benchmark::State& state) {
    ShownGame shown(state);
    if (!shown) return;
    for (int i = 0; i < 240; ++i) shown.Frame();
    shown.Compare(state, true);
}
BENCHMARK(BM_ShopFrameRedrawingStaticLayer)->Unit(benchmark::kMillisecond)->Iterations(100);

// The view down into the cauldron while the built-in player stirs (budget: ratio at most 2).
void StirFrame(benchmark::State& state, bool partialRepaint) {
    ShownGame shown(state);
    if (!shown) return;
    shown.game->runtime().Service<RenderSystem>().partialRepaint(partialRepaint);
    auto& player = shown.game->runtime().Service<Kappora::Autoplayer>();
    player.Start(1);
    int frames = 0;
    while (Kappora::KPBehaviour::PLAYER->controlFps() && frames++ < 60 * 120) shown.Frame();
    if (Kappora::KPBehaviour::PLAYER->controlFps()) {
        state.SkipWithError("the built-in player never reached the stirring view");
        return;
    }
    for (int i = 0; i < 90; ++i) shown.Frame();  // the move over the cauldron and the countdown
    shown.Compare(state);
    state.counters["still_stirring"] = Kappora::KPBehaviour::PLAYER->controlFps() ? 0 : 1;
}
void BM_StirFrameAgainstLitQuad(benchmark::State& state) { StirFrame(state, true); }
BENCHMARK(BM_StirFrameAgainstLitQuad)->Unit(benchmark::kMillisecond)->Iterations(200);
// The same without partial repaint, for comparison.
void BM_StirFrameWithoutPartialRepaint(benchmark::State& state) { StirFrame(state, false); }
BENCHMARK(BM_StirFrameWithoutPartialRepaint)->Unit(benchmark::kMillisecond)->Iterations(200);

// Every frame of the first 60 s of play by the built-in player, as fast as it goes: levels, the
// shop between them and the advertisements it watches. Frames over 16.7 ms after the first
// (budget: none) and the slowest.
void BM_LevelSlowFrames(benchmark::State& state) {
    for (auto _ : state) {
        ShownGame shown(state);
        if (!shown) return;
        auto& player = shown.game->runtime().Service<Kappora::Autoplayer>();
        player.Start(10);
        constexpr size_t Played = 60 * 60;  // 60 s of game time at the fixed step
        std::vector<double> times;
        while (!player.finished() && times.size() < Played) times.push_back(shown.Frame());
        if (times.size() < Played) state.SkipWithError(("the built-in player stopped early: " + player.failure()).c_str());
        const auto slow = std::count_if(times.begin() + 1, times.end(), [](double t) { return t > 1.0 / 60; });
        state.counters["frames"] = static_cast<double>(times.size());
        state.counters["levels"] = player.levelsPlayed();
        state.counters["slow_frames"] = static_cast<double>(slow);
        state.counters["first_ms"] = times.empty() ? 0 : times.front() * 1e3;
        state.counters["worst_ms"] = times.size() > 1 ? *std::max_element(times.begin() + 1, times.end()) * 1e3 : 0;
        state.counters["median_ms"] = Median(times) * 1e3;
    }
}
BENCHMARK(BM_LevelSlowFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
