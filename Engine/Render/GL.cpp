#include "Engine/Render/GL.h"

#include <SDL2/SDL.h>

namespace Engine::GL {

#define ENGINE_GL_DEFINE(type, name) type name = nullptr;
ENGINE_GL_FUNCTIONS(ENGINE_GL_DEFINE)
#undef ENGINE_GL_DEFINE

namespace {
bool loaded = false;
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
    ENGINE_GL_FUNCTIONS(ENGINE_GL_LOAD)
#undef ENGINE_GL_LOAD
    es = useES;
    loaded = true;
    ++contextGeneration;
    return true;
}

void Unload() { loaded = false; }
bool ready() { return loaded; }
bool isES() { return es; }
uint32_t generation() { return contextGeneration; }

const char* shaderHeader() {
    return es ? "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n" : "#version 330 core\n";
}

}  // namespace Engine::GL
