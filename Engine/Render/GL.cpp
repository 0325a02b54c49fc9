/*
 * Fills a table of OpenGL function pointers from SDL for the current context and keeps a few facts
 * about that context for the renderer. Load resolves the required names first, then queries the
 * context through them to decide on the two optional ones, and only at the end marks the table
 * ready. Unload withdraws that mark, so callers must test ready() before they use a pointer.
 */
#include "Engine/Render/GL.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace Engine::GL {

#define ENGINE_GL_DEFINE(type, name) type name = nullptr;
ENGINE_GL_FUNCTIONS(ENGINE_GL_DEFINE)
#undef ENGINE_GL_DEFINE
PFNGLCLIPCONTROLPROC ClipControl = nullptr;
PFNGLRELEASESHADERCOMPILERPROC ReleaseShaderCompiler = nullptr;

namespace {
bool loaded = false;
bool mesa = false;
bool es = false;
uint32_t contextGeneration = 0;
}  // namespace

bool Load(bool useES, std::string* error) {
#define ENGINE_GL_LOAD(type, name)                                                       \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                    \
    if (!name) {                                                                         \
        if (error) *error = "the OpenGL function gl" #name " is not available";          \
        Unload();                                                                        \
        return false;                                                                    \
    }
    // The first missing name ends the load through Unload, so ready() is false after a failure
    // even if an earlier context had loaded.
    ENGINE_GL_FUNCTIONS(ENGINE_GL_LOAD)
#undef ENGINE_GL_LOAD
    // A driver may hand out an address for any name: the extension (or 4.5 core) says it works.
    ClipControl = nullptr;
    // Zeros make the version tests below fail if a query writes nothing, which leaves the decision
    // to the extension. A 4.4 context without GL_ARB_clip_control keeps ClipControl null.
    GLint major = 0, minor = 0;
    GetIntegerv(GL_MAJOR_VERSION, &major);
    GetIntegerv(GL_MINOR_VERSION, &minor);
    if (!useES && (major > 4 || (major == 4 && minor >= 5) || SDL_GL_ExtensionSupported("GL_ARB_clip_control")))
        ClipControl = reinterpret_cast<PFNGLCLIPCONTROLPROC>(SDL_GL_GetProcAddress("glClipControl"));
    ReleaseShaderCompiler = nullptr;
    if (useES || major > 4 || (major == 4 && minor >= 1) || SDL_GL_ExtensionSupported("GL_ARB_ES2_compatibility"))
        ReleaseShaderCompiler = reinterpret_cast<PFNGLRELEASESHADERCOMPILERPROC>(SDL_GL_GetProcAddress("glReleaseShaderCompiler"));
    const char* version = reinterpret_cast<const char*>(GetString(GL_VERSION));
    mesa = version && std::strstr(version, "Mesa") != nullptr;
    es = useES;
    loaded = true;
    // Counted only on success, so a failed load does not make existing objects look stale.
    ++contextGeneration;
    return true;
}

void Unload() {
    loaded = false;
    ClipControl = nullptr;
    ReleaseShaderCompiler = nullptr;
}
bool ready() { return loaded; }

bool windowDrawnUpsideDown() { return mesa; }

bool WindowDrawableSize(int* width, int* height) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window) return false;
    SDL_GL_GetDrawableSize(window, width, height);
    return true;
}
bool isES() { return es; }
uint32_t generation() { return contextGeneration; }

const char* shaderHeader() {
    return es ? "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n" : "#version 330 core\n";
}

}  // namespace Engine::GL
