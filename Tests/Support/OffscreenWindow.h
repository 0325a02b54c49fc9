#pragma once
// Rendering tests open an offscreen window (SDL's offscreen driver through EGL). Without any GL
// context a test fails in CI (CI=true) and is skipped elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Render/Window.h"
#include "Engine/Scene/Runtime.h"

namespace Engine::Testing {

inline bool RunningInCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

inline WindowOptions OffscreenOptions(int width, int height, bool openGLES = false) {
    WindowOptions options;
    options.width = width;
    options.height = height;
    options.offscreen = true;
    options.vsync = false;
    options.openGLES = openGLES;
    return options;
}

// Steps some frames, writes the last one as <name>.png in the working folder (to look at) and
// returns its pixels, RGBA with the top row first.
inline std::vector<uint8_t> Shoot(Runtime& runtime, Window& window, const std::string& name, int frames = 3) {
    for (int i = 0; i < frames; ++i) {
        EXPECT_TRUE(window.PollEvents());
        runtime.Step(1.0 / 60);
        window.Present();
    }
    std::string error;
    EXPECT_TRUE(window.SaveScreenshot((std::filesystem::current_path() / (name + ".png")).string(), &error)) << error;
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(window.ReadPixels(rgba, &error)) << error;
    return rgba;
}

// The colour at a screen point (pixels, bottom-left origin) of such a picture.
inline Color PixelAt(const std::vector<uint8_t>& rgba, int width, int height, Vector3 screen) {
    const int x = std::clamp(static_cast<int>(screen.x), 0, width - 1);
    const int y = std::clamp(height - 1 - static_cast<int>(screen.y), 0, height - 1);
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
}

// Whether two colours differ by less than tolerance in each of red, green and blue.
inline bool Near(Color a, Color b, float tolerance) {
    return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance && std::abs(a.b - b.b) < tolerance;
}

// The share of the pixels inside a rect (pixels, bottom-left origin) of such a picture that pass test.
template <class Test>
float ShareOf(const std::vector<uint8_t>& rgba, int width, int height, Rect in, Test test) {
    size_t n = 0, all = 0;
    for (int y = std::max(0, static_cast<int>(in.y)); y < std::min(height, static_cast<int>(in.y + in.height)); ++y)
        for (int x = std::max(0, static_cast<int>(in.x)); x < std::min(width, static_cast<int>(in.x + in.width)); ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
            ++all;
            if (test(Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1})) ++n;
        }
    return all ? static_cast<float>(n) / all : 0.0f;
}

// Pixels whose red, green or blue differ by more than `by` between two such pictures (all of
// them when the sizes differ).
inline size_t DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int by = 0) {
    if (a.size() != b.size()) return std::max(a.size(), b.size()) / 4;
    size_t n = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4)
        n += std::abs(a[i] - b[i]) > by || std::abs(a[i + 1] - b[i + 1]) > by || std::abs(a[i + 2] - b[i + 2]) > by;
    return n;
}

// A frame whose still surfaces come from their cached picture against the same frame drawn whole:
// the same pixels.
inline void ExpectSameFrame(const std::vector<uint8_t>& cached, const std::vector<uint8_t>& whole, const std::string& when) {
    EXPECT_EQ(cached.size(), whole.size()) << when;
    EXPECT_EQ(DifferingPixels(cached, whole), 0u) << when;
}

}  // namespace Engine::Testing

// Puts an offscreen window of the given size into `target` (a std::unique_ptr<Engine::Window>), or
// ends the test (fail in CI, skip elsewhere) when no GL context can be made.
#define ASSIGN_OFFSCREEN_WINDOW_OR_SKIP(target, width, height, openGLES)                                    \
    do {                                                                                                      \
        std::string openError;                                                                                \
        target = ::Engine::Window::Open(::Engine::Testing::OffscreenOptions(width, height, openGLES), &openError); \
        if (!target) {                                                                                        \
            if (::Engine::Testing::RunningInCi()) FAIL() << "no GL context in CI: " << openError;              \
            GTEST_SKIP() << "no GL context here: " << openError;                                              \
        }                                                                                                     \
    } while (false)

// Declares `window`, an offscreen window of the given size, or ends the test as above.
#define OPEN_OFFSCREEN_WINDOW_OR_SKIP(window, width, height, openGLES) \
    std::unique_ptr<::Engine::Window> window;                          \
    ASSIGN_OFFSCREEN_WINDOW_OR_SKIP(window, width, height, openGLES)
