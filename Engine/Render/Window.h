#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Render/BufferAge.h"

struct SDL_Window;

namespace Engine {

struct WindowOptions {
    int width = 468;
    int height = 1012;
    // Shrinks the window to fit the desktop, keeping the portrait ratio.
    bool fitToDesktop = true;
    std::string title = "Potion Shop";
    bool resizable = true;
    bool highDpi = true;
    bool vsync = true;
    // Renders without a display (SDL's offscreen driver through EGL), for CI screenshots.
    bool offscreen = false;
    // Asks for OpenGL ES 3.0 straight away (the phone's API), to check that path on the desktop.
    bool openGLES = false;
};

// The game's window and its GL context (OpenGL 3.3 core, or OpenGL ES 3.0 where core is not
// available). Opening it makes the GL entry points ready for the render system; closing it makes
// them unavailable again. One window at a time.
class Window {
public:
    // nullptr with the reason in error when no window or context can be made.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The size in pixels that is drawn to: the game's screen size (also given to Screen::Size).
    int drawableWidth() const { return _drawableWidth; }
    int drawableHeight() const { return _drawableHeight; }
    bool isES() const { return _es; }
    // False where presenting does not wait for the display (offscreen, Xvfb): the caller caps the
    // frame rate itself.
    bool hasVsync() const { return _vsync; }

    // Handles the pending window events: the mouse (left button) and touches become pointer
    // events for the input system; minimising, hiding or losing focus pauses the runtime and
    // getting it back resumes it, as do the application going to the background and coming back (a
    // phone's lifecycle). Returns false once closing the window (or ending the application) was asked for.
    bool PollEvents();
    // Shows the frame. Where the swap does not wait for the display, it waits instead until the GPU
    // has finished the previous frame, so that undrawn frames never pile up in the driver.
    void Present();
    // What the back buffer holds after the last present: the frame shown that many presents ago
    // (1: the last one), or 0 when unknown (see BufferAge). Given to the render system after
    // each present, so that a frame restores from the cached picture only what changed.
    int bufferAge() const { return _bufferAge; }
    // Writes the last rendered frame as a PNG (drawn again from the unchanged scene, since the
    // presented buffer cannot be read back).
    bool SaveScreenshot(const std::string& pngPath, std::string* error);
    // The last rendered frame as RGBA bytes, top row first.
    bool ReadPixels(std::vector<uint8_t>& rgba, std::string* error);

    SDL_Window* sdlWindow() const { return _window; }

private:
    Window() = default;
    void UpdateSize();
    void Pointer(int kind, float windowX, float windowY, int pointerId);
    int FingerPointer(int64_t fingerId, bool release);

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    int _drawableWidth = 0;
    int _drawableHeight = 0;
    int _windowWidth = 0;
    int _windowHeight = 0;
    bool _es = false;
    bool _vsync = false;
    bool _quit = false;
    bool _mouseDown = false;
    bool _minimised = false;
    bool _hidden = false;
    bool _background = false;  // the application is in a phone's background
    bool _focused = true;  // until the window manager says otherwise
    bool _leakChecksPaused = false;
    BufferAge _ageQuery;
    int _bufferAge = 0;
    int _timedSwaps = 0;
    double _swapSeconds = 0;
    std::map<int64_t, int> _fingers;
};

}  // namespace Engine
