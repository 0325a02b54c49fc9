#pragma once
// The one program every surface of the 3D pass is drawn with. u_mode picks the look:
// 0 lit, 1 unlit, 2 liquid below its surface plane, 3 particle (a soft round disc).
namespace Engine::WorldShader {

enum Mode { Lit = 0, Unlit = 1, Liquid = 2, Particle = 3 };

extern const char* const VertexSource;
extern const char* const FragmentSource;

}  // namespace Engine::WorldShader
