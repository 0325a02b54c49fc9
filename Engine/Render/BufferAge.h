#pragma once

namespace Engine {

// What the window's back buffer holds after a swap, asked of the surface the current GL context
// draws to: the frame shown that many swaps ago (1: the last one), or 0 when unknown.
// Through EGL: a pbuffer (swaps leave it as it is, as SDL's offscreen driver makes) or a surface
// whose swaps preserve it: 1; else EGL_EXT_buffer_age. Through GLX: GLX_EXT_buffer_age. The
// browser's drawing buffer is not kept: 0. EGL's entry points come from the EGL library SDL has
// loaded, GLX's from SDL_GL_GetProcAddress, so nothing more is linked.
class BufferAge {
public:
    // Looks the entry points and extensions up for the context current now.
    void Load();
    // The age of the back buffer now (after a swap).
    int Query() const;

private:
    enum class Api { None, Egl, Glx };
    Api _api = Api::None;
    bool _single = false;         // the surface keeps its contents over a swap
    bool _hasAge = false;         // the age can be queried
    void (*_query)() = nullptr;   // eglQuerySurface / glXQueryDrawable
    void* _display = nullptr;     // EGLDisplay / Display*
    void* _surface = nullptr;     // EGLSurface
    unsigned long _drawable = 0;  // GLXDrawable
};

}  // namespace Engine
