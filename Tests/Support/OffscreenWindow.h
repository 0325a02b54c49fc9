#pragma once
// Rendering tests open an offscreen window (SDL's offscreen driver through EGL). Without any GL
// context a test fails in CI (CI=true) and is skipped elsewhere.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Engine/Render/Window.h"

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

}  // namespace Engine::Testing

// Declares `window`, an offscreen window of the given size, or ends the test (fail in CI, skip
// elsewhere) when no GL context can be made.
#define OPEN_OFFSCREEN_WINDOW_OR_SKIP(window, width, height, openGLES)                                      \
    std::string window##Error;                                                                               \
    auto window = ::Engine::Window::Open(::Engine::Testing::OffscreenOptions(width, height, openGLES), &window##Error); \
    if (!window) {                                                                                           \
        if (::Engine::Testing::RunningInCi()) FAIL() << "no GL context in CI: " << window##Error;             \
        GTEST_SKIP() << "no GL context here: " << window##Error;                                             \
    }
