// The cross-promotion box at 540 x 1170 offscreen: the main thread's time for a frame (scene
// steps, interface and draw submission, not the GPU's work) with the box playing its video
// against the same frame without it. Budget: at most 1 ms more.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "Engine/Core/Screen.h"
#include "Engine/Render/GL.h"
#include "Engine/Render/Window.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RawImage.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/Video/VideoPlayer.h"
#include "Tests/Engine/Render/SampleScene.h"

namespace Engine {
namespace {

constexpr int Width = 540, Height = 1170;
using Clock = std::chrono::steady_clock;

RectTransform& Place(GameObject& o, Vector2 anchor, Vector2 position, Vector2 size) {
    auto* rt = o.AddComponent<RectTransform>();
    rt->anchorMin(anchor);
    rt->anchorMax(anchor);
    rt->anchoredPosition(position);
    rt->sizeDelta(size);
    return *rt;
}

void BM_FrameWithPlayingVideoBox(benchmark::State& state) {
    Runtime runtime;
    WindowOptions options;
    options.width = Width;
    options.height = Height;
    options.offscreen = true;
    options.vsync = false;
    std::string error;
    auto window = Window::Open(options, &error);
    if (!window) return state.SkipWithError(("no GL context: " + error).c_str());
    Testing::BuildSampleScene();

    // The box as the game lays it out: a button-sized panel in the top-left corner, the video
    // picture inside it.
    GameObject* canvasObject = GameObject::Create("CrossPromo");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>()->sortOrder(25);
    GameObject* box = GameObject::Create("Box", &canvasObject->transform());
    Place(*box, {0, 1}, {124, -255}, {200, 250});
    box->AddComponent<Image>();
    GameObject* view = GameObject::Create("View", &box->transform());
    Place(*view, {0.5f, 0.5f}, {0, 22}, {180, 180});
    auto* picture = view->AddComponent<RawImage>();
    auto* player = GameObject::Create("Video")->AddComponent<VideoPlayer>();
    player->url((std::filesystem::path(POTIONSHOP_SOURCE_DIR) / "Tools" / "devbackend" / "media" / "crosspromo.mp4").string());
    player->Prepare();
    for (int i = 0; i < 2000 && !player->isPrepared(); ++i) {
        runtime.Step(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!player->isPrepared()) return state.SkipWithError(("video not prepared: " + player->error()).c_str());
    picture->texture(player->texture());

    // Frames alternate: the box hidden and its video paused, then shown and playing. Only the
    // main thread's part of each frame is timed; presenting and the GPU's work are not.
    auto frame = [&](bool withBox) {
        box->SetActive(withBox);
        if (withBox) player->Play();
        else player->Pause();
        const auto start = Clock::now();
        runtime.Step(1.0 / 60);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        window->Present();
        GL::Finish();
        return seconds;
    };
    for (int i = 0; i < 20; ++i) frame(i % 2 == 0);
    double with = 0, without = 0;
    for (auto _ : state) {
        without += frame(false);
        with += frame(true);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["without_ms"] = benchmark::Counter(without * 1e3 / n);
    state.counters["with_ms"] = benchmark::Counter(with * 1e3 / n);
    state.counters["extra_ms"] = benchmark::Counter((with - without) * 1e3 / n);
}
BENCHMARK(BM_FrameWithPlayingVideoBox)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
}  // namespace Engine
