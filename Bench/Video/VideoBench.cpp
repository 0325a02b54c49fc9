// The cross-promotion box in the shipped game at 540 x 1170 offscreen: the main scene with the shop
// screen open, the box fetching its advertisement from a loopback backend and playing the video it
// names. Whole runs of frames with the box on screen and playing alternate with whole runs with the
// box hidden (as the game hides it: off screen, its video paused), frames paced at 60 per second
// as on a display. Reported: the main thread's CPU time and wall time of a frame up to the swap
// (events, scene step with interface, draw submission and the video's texture upload), median of
// each kind, and what the box adds. Budget: the box adds at most 1 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "Automation/HeadlessGame.h"
#include "Bench/Support/Measure.h"
#include "Brewing/MenuShop.h"
#include "Engine/Device/SystemInfo.h"
#include "Engine/Render/GL.h"
#include "Engine/Render/Window.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/RawImage.h"
#include "Engine/Video/VideoPlayer.h"
#include "Framework/Game.h"
#include "Framework/KPBehaviour.h"
#include "GameUtils/Ads.h"
#include "GameUtils/BaseManager.h"
#include "GameUtils/RequestManager.h"
#include "Menus/MenuGame.h"
#include "Tests/Support/TestHttpServer.h"

namespace {

using Bench::Median;
using Bench::ThreadCpuSeconds;

using namespace Engine;
using Clock = std::chrono::steady_clock;
using Kappora::GameUtils::BaseManager;

constexpr int Width = 540, Height = 1170;
constexpr double Dt = 1.0 / 60;
constexpr int Rounds = 6, FramesPerRun = 120, SettleFrames = 10;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The backend as the box meets it: one advertisement record naming the development backend's video,
// served from here; every other service request gets an empty answer.
struct PromoBackend {
    PromoBackend() {
        const std::string video =
            ReadFile(std::filesystem::path(POTIONSHOP_SOURCE_DIR) / "Tools" / "devbackend" / "media" / "crosspromo.mp4");
        http.server.Get("/v6/ads/request", [this](const httplib::Request&, httplib::Response& res) {
            const nlohmann::json record = {{"game_key", "goose-chase"}, {"game_id", 2},         {"video_id", 1},
                                           {"device_id", 1},            {"link", "https://store.example/goose-chase"},
                                           {"video", http.Url("/media/crosspromo.mp4")}, {"name", "Goose Chase"}};
            res.set_content(nlohmann::json{{"data", record}}.dump(), "application/json");
        });
        http.server.Get("/media/crosspromo.mp4", [video](const httplib::Request&, httplib::Response& res) {
            res.set_content(video, "video/mp4");
        });
        auto empty = [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); };
        http.server.Get(".*", empty);
        http.server.Post(".*", empty);
        http.Start();
    }
    Testing::TestHttpServer http;
};

// A data directory of the run's own, for the video cache; removed afterwards.
struct DataDirectory {
    DataDirectory() : path(std::filesystem::temp_directory_path() / ("potionshop_videobench_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path);
        SystemInfo::DataDirectory(path);
    }
    ~DataDirectory() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

void BM_ShopFrameWithPlayingVideoBox(benchmark::State& state) {
    DataDirectory data;
    PromoBackend backend;
    Kappora::GameUtils::RequestManager::BackendOverride(backend.http.Url("/v"));
    WindowOptions options;
    options.width = Width;
    options.height = Height;
    options.offscreen = true;
    options.vsync = false;
    std::string error;
    auto window = Window::Open(options, &error);
    if (!window) return state.SkipWithError(("no GL context: " + error).c_str());
    {
        Kappora::HeadlessGame game(Width, Height);
        auto nextFrame = Clock::now();
        // One frame as the program runs it, started on the next 1/60 s tick; returns the main
        // thread's CPU and wall seconds up to the swap (events, scene step, interface, draw
        // submission and texture uploads). The swap and the GPU's work (here the software
        // rasteriser, which the swap waits for) are not timed, and are waited for so that they
        // cannot pile up into later frames.
        auto frame = [&](double* cpu, double* wall) {
            std::this_thread::sleep_until(nextFrame);
            nextFrame = std::max(nextFrame + std::chrono::microseconds(16667), Clock::now());
            const auto start = Clock::now();
            const double thread = ThreadCpuSeconds();
            window->PollEvents();
            game.runtime().Step(Dt);
            if (cpu) *cpu = ThreadCpuSeconds() - thread;
            if (wall) *wall = std::chrono::duration<double>(Clock::now() - start).count();
            window->Present();
            GL::Finish();
        };

        auto& box = *BaseManager::CROSSPROMO;
        VideoPlayer& player = *box.videoPlayer;
        for (int i = 0; i < 60 * 10 && !player.isPrepared(); ++i) frame(nullptr, nullptr);
        if (!player.isPrepared()) return state.SkipWithError(("the box's video was not prepared: " + player.error()).c_str());
        Kappora::Game& gameRoot = *Kappora::KPBehaviour::GAME;
        gameRoot.menuGame->bShop->Click();
        for (int i = 0; i < 60; ++i) frame(nullptr, nullptr);  // the move to the shop view
        if (!gameRoot.menuShop->gameObject().activeSelf()) return state.SkipWithError("the shop screen did not open");
        if (!box.isShown() || !player.isPlaying()) return state.SkipWithError("the shop screen did not show the box");

        std::vector<double> withCpu, withWall, withoutCpu, withoutWall;
        int pictures = 0;
        auto run = [&](bool shown, std::vector<double>& cpus, std::vector<double>& walls) {
            if (shown) box.Show();
            else box.Hide();
            for (int i = 0; i < SettleFrames; ++i) frame(nullptr, nullptr);
            int last = player.frame();
            for (int i = 0; i < FramesPerRun; ++i) {
                double cpu = 0, wall = 0;
                frame(&cpu, &wall);
                cpus.push_back(cpu);
                walls.push_back(wall);
                if (shown && player.frame() != last) ++pictures;
                last = player.frame();
            }
        };
        for (auto _ : state) {
            for (int round = 0; round < Rounds; ++round) {
                run(false, withoutCpu, withoutWall);
                run(true, withCpu, withWall);
                if (!box.isShown() || box.view->texture() != player.texture())
                    return state.SkipWithError("the box was not on screen with its video");
            }
        }
        // 24 pictures a second over the shown runs, within a margin for the runs' edges.
        const double expected = 24.0 * Rounds * FramesPerRun * Dt * static_cast<double>(state.iterations());
        if (pictures < expected * 0.9) return state.SkipWithError("the box's video did not move on in step with the game");
        state.counters["without_cpu_ms"] = Median(withoutCpu) * 1e3;
        state.counters["with_cpu_ms"] = Median(withCpu) * 1e3;
        state.counters["extra_cpu_ms"] = (Median(withCpu) - Median(withoutCpu)) * 1e3;
        state.counters["without_wall_ms"] = Median(withoutWall) * 1e3;
        state.counters["with_wall_ms"] = Median(withWall) * 1e3;
        state.counters["extra_wall_ms"] = (Median(withWall) - Median(withoutWall)) * 1e3;
        state.counters["pictures"] = pictures;
    }
    Kappora::GameUtils::RequestManager::BackendOverride("");
}
BENCHMARK(BM_ShopFrameWithPlayingVideoBox)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
