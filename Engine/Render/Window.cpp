#include "Engine/Render/Window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "Engine/Core/Log.h"
#include "Engine/Core/Screen.h"
#include "Engine/Input/PointerInput.h"
#include "Engine/Render/GL.h"
#include "Engine/Render/ImageFile.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Scene/Runtime.h"
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace Engine {
namespace {

// Mesa's drivers keep allocations past their unloading. In sanitizer builds, what is allocated
// while a window lives is left out of leak reports (address errors are still caught).
void PauseLeakChecks() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
}
void ResumeLeakChecks() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
}

bool windowOpen = false;

#ifdef __EMSCRIPTEN__
// The browser: WebGL 2 is OpenGL ES 3.0, and its frames are the page's animation frames, paced by
// the display (the swap returns at once and a fence cannot be waited on there).
constexpr bool Browser = true;
#else
constexpr bool Browser = false;
#endif

void SetContextAttributes(bool es) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

bool DriverIs(const char* name) {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, name) == 0;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
    bool leakChecksPaused = false;
    const auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        if (leakChecksPaused) ResumeLeakChecks();
        leakChecksPaused = false;
        return nullptr;
    };
    if (windowOpen) return fail("a window is already open");
    if (options.width <= 0 || options.height <= 0) return fail("the window size must be positive");
    PauseLeakChecks();
    leakChecksPaused = true;
    if (options.offscreen) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(std::string("SDL cannot start its video: ") + SDL_GetError());
    IMG_Init(IMG_INIT_PNG);

    std::unique_ptr<Window> window(new Window());
    int width = options.width, height = options.height;
    SDL_Rect usable;
    if (options.fitToDesktop && !DriverIs("offscreen") && !DriverIs("dummy") && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        // Leave room for the title bar; keep the portrait ratio.
        const double limitH = usable.h * 0.92, limitW = usable.w * 0.95;
        const double scale = std::min({1.0, limitH / height, limitW / width});
        width = std::max(1, static_cast<int>(width * scale));
        height = std::max(1, static_cast<int>(height * scale));
    }
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;

    std::string reasons;
    for (const bool es : {false, true}) {
        if ((options.openGLES || Browser) && !es) continue;
        SetContextAttributes(es);
        window->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (!window->_window) {
            reasons += std::string(es ? " OpenGL ES 3.0 window: " : "OpenGL 3.3 window: ") + SDL_GetError() + ";";
            continue;
        }
        window->_context = SDL_GL_CreateContext(window->_window);
        if (window->_context && SDL_GL_MakeCurrent(window->_window, window->_context) == 0) {
            std::string loadError;
            if (GL::Load(es, &loadError)) {
                window->_es = es;
                break;
            }
            reasons += " " + loadError + ";";
        } else {
            reasons += std::string(es ? " OpenGL ES 3.0 context: " : " OpenGL 3.3 core context: ") + SDL_GetError() + ";";
        }
        if (window->_context) SDL_GL_DeleteContext(window->_context);
        window->_context = nullptr;
        SDL_DestroyWindow(window->_window);
        window->_window = nullptr;
    }
    if (!window->_window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail("no OpenGL context can be made (" + reasons + " video driver " +
                    (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none") + ")");
    }
    windowOpen = true;
    window->_vsync = Browser || (options.vsync && SDL_GL_SetSwapInterval(1) == 0 && !DriverIs("offscreen") && !DriverIs("dummy"));
    if (!options.vsync && !Browser) SDL_GL_SetSwapInterval(0);
    window->UpdateSize();
    window->_ageQuery.Load();
    const char* version = reinterpret_cast<const char*>(GL::GetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(GL::GetString(GL_RENDERER));
    Log::Info(std::string("window ") + std::to_string(window->_drawableWidth) + " x " + std::to_string(window->_drawableHeight) + ", " +
              (version ? version : "?") + " on " + (renderer ? renderer : "?"));
    if (Runtime* runtime = Runtime::TryCurrent()) runtime->Service<RenderSystem>();
    window->_leakChecksPaused = leakChecksPaused;  // the window resumes them when it closes
    leakChecksPaused = false;
    return window;
}

Window::~Window() {
    GL::Unload();
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    windowOpen = false;
    if (_leakChecksPaused) ResumeLeakChecks();
}

void Window::UpdateSize() {
    SDL_GL_GetDrawableSize(_window, &_drawableWidth, &_drawableHeight);
    SDL_GetWindowSize(_window, &_windowWidth, &_windowHeight);
    Screen::Size(_drawableWidth, _drawableHeight);
}

void Window::Pointer(int kind, float windowX, float windowY, int pointerId) {
    Runtime* runtime = Runtime::TryCurrent();
    if (!runtime) return;
    // Window coordinates to drawable pixels (they differ on high-DPI screens).
    const float sx = _windowWidth > 0 ? static_cast<float>(_drawableWidth) / static_cast<float>(_windowWidth) : 1.0f;
    const float sy = _windowHeight > 0 ? static_cast<float>(_drawableHeight) / static_cast<float>(_windowHeight) : 1.0f;
    runtime->Service<PointerInput>().Inject(
        PointerEvent::FromWindow(static_cast<PointerEvent::Kind>(kind), windowX * sx, windowY * sy, _drawableHeight, pointerId));
}

int Window::FingerPointer(int64_t fingerId, bool release) {
    auto it = _fingers.find(fingerId);
    int id;
    if (it != _fingers.end()) {
        id = it->second;
    } else {
        // Pointer 0 is the mouse; fingers take the lowest free number from 1.
        const auto used = [&](int n) {
            for (const auto& entry : _fingers)
                if (entry.second == n) return true;
            return false;
        };
        for (id = 1; used(id); ++id) {
        }
        _fingers[fingerId] = id;
    }
    if (release) _fingers.erase(fingerId);
    return id;
}

bool Window::PollEvents() {
    Runtime* runtime = Runtime::TryCurrent();
    if (runtime) runtime->Service<RenderSystem>();
    const auto pause = [&](bool paused) {
        if (runtime) runtime->Pause(paused);
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: _quit = true; break;
            // The application's lifecycle on a phone: going to the background pauses, coming back
            // resumes, and the system ending the application quits normally (the store is saved).
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND: _background = true; break;
            case SDL_APP_DIDENTERFOREGROUND: _background = false; break;
            case SDL_APP_TERMINATING: _quit = true; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: _quit = true; break;
                    // Paused while minimised, hidden or without the focus, as an app in the
                    // background of a phone; a window that gets the focus back is on screen again.
                    case SDL_WINDOWEVENT_MINIMIZED: _minimised = true; break;
                    case SDL_WINDOWEVENT_HIDDEN: _hidden = true; break;
                    // A page keeps playing without the keyboard focus: only its visibility pauses it.
                    case SDL_WINDOWEVENT_FOCUS_LOST: _focused = Browser; break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED: _minimised = false; break;
                    case SDL_WINDOWEVENT_SHOWN: _hidden = _minimised = false; break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: _focused = true, _hidden = _minimised = false; break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED: UpdateSize(); break;
                    default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    _mouseDown = true;
                    Pointer(static_cast<int>(PointerEvent::Kind::Down), static_cast<float>(e.button.x), static_cast<float>(e.button.y), 0);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && _mouseDown) {
                    _mouseDown = false;
                    Pointer(static_cast<int>(PointerEvent::Kind::Up), static_cast<float>(e.button.x), static_cast<float>(e.button.y), 0);
                }
                break;
            case SDL_MOUSEMOTION:
                // The mouse is a finger: it moves the pointer only while pressed.
                if (_mouseDown && e.motion.which != SDL_TOUCH_MOUSEID)
                    Pointer(static_cast<int>(PointerEvent::Kind::Move), static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), 0);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const bool up = e.type == SDL_FINGERUP;
                if (e.type == SDL_FINGERMOTION && !_fingers.count(e.tfinger.fingerId)) break;
                const int id = FingerPointer(e.tfinger.fingerId, up);
                const auto kind = e.type == SDL_FINGERDOWN ? PointerEvent::Kind::Down : up ? PointerEvent::Kind::Up : PointerEvent::Kind::Move;
                // Touch positions are normalised to the window.
                Pointer(static_cast<int>(kind), e.tfinger.x * static_cast<float>(_windowWidth), e.tfinger.y * static_cast<float>(_windowHeight), id);
                break;
            }
            default: break;
        }
    }
    pause(_background || !_focused || _minimised || _hidden);
    return !_quit;
}

void Window::Present() {
    // The swap of a window that is minimised or hidden can wait until it is shown again, which
    // would hold the whole loop, its pause included: look at the newest state first.
    SDL_PumpEvents();
    if (SDL_GetWindowFlags(_window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) return;
    const auto start = std::chrono::steady_clock::now();
    SDL_GL_SwapWindow(_window);
    _bufferAge = _ageQuery.Query();
    if (Runtime* runtime = Runtime::TryCurrent())
        if (auto* system = runtime->FindService<RenderSystem>()) system->Presented(_bufferAge);
    if (!_vsync && GL::ready()) {
        // No frame in flight when the next one starts: wait for this one to be drawn. A software
        // rasteriser holds a recorded frame's state until it is drawn, so overlapping two frames
        // held two of them; at 60 frames a second the wait costs nothing.
        GLsync fence = GL::FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        GL::ClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
        GL::DeleteSync(fence);
    }
    if (_vsync && !Browser && _timedSwaps < 30) {
        // A display that never makes us wait has no vsync (a virtual X server): say so.
        _swapSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (++_timedSwaps == 30 && _swapSeconds / 30 < 0.002) _vsync = false;
    }
}

bool Window::ReadPixels(std::vector<uint8_t>& rgba, std::string* error) {
    if (!GL::ready()) {
        if (error) *error = "no GL context";
        return false;
    }
    if (Runtime* runtime = Runtime::TryCurrent())
        if (auto* system = runtime->FindService<RenderSystem>()) system->Render();
    const int w = _drawableWidth, h = _drawableHeight;
    std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
    GL::PixelStorei(GL_PACK_ALIGNMENT, 1);
    GL::ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL rows run bottom to top.
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) std::memcpy(&rgba[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(h - 1 - y) * row], row);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

bool Window::SaveScreenshot(const std::string& pngPath, std::string* error) {
    std::vector<uint8_t> pixels;
    if (!ReadPixels(pixels, error)) return false;
    return ImageFile::WritePng(pngPath, _drawableWidth, _drawableHeight, pixels.data(), error);
}

}  // namespace Engine
