#include "Engine/Render/BufferAge.h"

#include <SDL2/SDL.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace Engine {
namespace {

#ifndef __EMSCRIPTEN__
// The few EGL and GLX names used here, as their headers define them.
using EglBoolean = unsigned int;
using EglInt = int32_t;
constexpr EglInt EglDraw = 0x3059, EglExtensions = 0x3055, EglRenderBuffer = 0x3086, EglSingleBuffer = 0x3085;
constexpr EglInt EglSwapBehavior = 0x3093, EglBufferPreserved = 0x3094, EglBufferAge = 0x313D,
                 EglLargestPbuffer = 0x3058;
constexpr int GlxScreen = 0x800C, GlxBackBufferAge = 0x20F4;
using EglGetCurrentContext = void* (*)();
using EglGetCurrentDisplay = void* (*)();
using EglGetCurrentSurface = void* (*)(EglInt);
using EglQueryString = const char* (*)(void*, EglInt);
using EglQuerySurface = EglBoolean (*)(void*, void*, EglInt, EglInt*);
using GlxGetCurrentContext = void* (*)();
using GlxGetCurrentDisplay = void* (*)();
using GlxGetCurrentDrawable = unsigned long (*)();
using GlxQueryContext = int (*)(void*, void*, int, int*);
using GlxQueryExtensionsString = const char* (*)(void*, int);
using GlxQueryDrawable = void (*)(void*, unsigned long, int, unsigned int*);

template <typename F>
F Entry(const char* name) {
    return reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
}

// EGL's own entry points, where SDL has loaded EGL: a lookup through the current context's
// library would answer any name under GLX (with a stub that returns garbage).
template <typename F>
F EglEntry(void* library, const char* name) {
    return library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
}

void* LoadedEgl() {
    for (const char* name : {"libEGL.so.1", "libEGL.so"})
        if (void* library = dlopen(name, RTLD_LAZY | RTLD_NOLOAD)) return library;
    return nullptr;
}

// Whether the space-separated list names extension.
bool Lists(const char* list, const char* extension) {
    const size_t length = std::strlen(extension);
    for (const char* at = list; at && (at = std::strstr(at, extension)) != nullptr; at += length)
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
    return false;
}
#endif

}  // namespace

void BufferAge::Load() {
    *this = {};
#ifndef __EMSCRIPTEN__
    // EGL when SDL has loaded it and its context is current; else GLX on X11.
    void* egl = LoadedEgl();
    const auto eglContext = EglEntry<EglGetCurrentContext>(egl, "eglGetCurrentContext");
    const auto eglDisplay = EglEntry<EglGetCurrentDisplay>(egl, "eglGetCurrentDisplay");
    const auto eglSurface = EglEntry<EglGetCurrentSurface>(egl, "eglGetCurrentSurface");
    const auto eglQuery = EglEntry<EglQuerySurface>(egl, "eglQuerySurface");
    const auto eglString = EglEntry<EglQueryString>(egl, "eglQueryString");
    if (egl) dlclose(egl);  // SDL keeps it loaded
    if (eglContext && eglDisplay && eglSurface && eglQuery && eglString && eglContext()) {
        void* display = eglDisplay();
        void* surface = eglSurface(EglDraw);
        if (!display || !surface) return;
        _api = Api::Egl, _display = display, _surface = surface, _query = reinterpret_cast<void (*)()>(eglQuery);
        // A pbuffer answers EGL_LARGEST_PBUFFER; other surfaces leave the value as it was.
        EglInt largest = -1, buffer = 0, behaviour = 0;
        eglQuery(display, surface, EglLargestPbuffer, &largest);
        eglQuery(display, surface, EglRenderBuffer, &buffer);
        eglQuery(display, surface, EglSwapBehavior, &behaviour);
        _single = largest != -1 || buffer == EglSingleBuffer || behaviour == EglBufferPreserved;
        const char* extensions = eglString(display, EglExtensions);
        // EGL_KHR_partial_update's age alone is not taken: with it, what a frame may rely on is
        // tied to the damage region it sets.
        _hasAge = Lists(extensions, "EGL_EXT_buffer_age");
        return;
    }
    const auto glxContext = Entry<GlxGetCurrentContext>("glXGetCurrentContext");
    const auto glxDisplay = Entry<GlxGetCurrentDisplay>("glXGetCurrentDisplay");
    const auto glxDrawable = Entry<GlxGetCurrentDrawable>("glXGetCurrentDrawable");
    const auto glxQueryContext = Entry<GlxQueryContext>("glXQueryContext");
    const auto glxExtensions = Entry<GlxQueryExtensionsString>("glXQueryExtensionsString");
    const auto glxQuery = Entry<GlxQueryDrawable>("glXQueryDrawable");
    if (!std::strcmp(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "", "x11") && glxContext &&
        glxDisplay && glxDrawable && glxQueryContext && glxExtensions && glxQuery) {
        void* context = glxContext();
        void* display = glxDisplay();
        const unsigned long drawable = glxDrawable();
        if (!context || !display || !drawable) return;
        int screen = 0;
        glxQueryContext(display, context, GlxScreen, &screen);
        // Without the extension the query would be an X error, which ends the program.
        if (!Lists(glxExtensions(display, screen), "GLX_EXT_buffer_age")) return;
        _api = Api::Glx, _display = display, _drawable = drawable, _query = reinterpret_cast<void (*)()>(glxQuery),
        _hasAge = true;
    }
#endif
}

int BufferAge::Query() const {
#ifndef __EMSCRIPTEN__
    if (_api == Api::Egl) {
        if (_single) return 1;
        EglInt age = 0;
        if (!_hasAge || !reinterpret_cast<EglQuerySurface>(_query)(_display, _surface, EglBufferAge, &age)) return 0;
        return age > 0 ? age : 0;
    }
    if (_api == Api::Glx && _hasAge) {
        unsigned int age = 0;
        reinterpret_cast<GlxQueryDrawable>(_query)(_display, _drawable, GlxBackBufferAge, &age);
        return age < 64 ? static_cast<int>(age) : 0;
    }
#endif
    return 0;
}

}  // namespace Engine
