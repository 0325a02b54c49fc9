#pragma once
// The programs the surfaces of the 3D pass are drawn with: one small program per kind of surface,
// made from one source with defines, so that no pixel pays for another kind's work.
namespace Engine::WorldShader {

enum class Kind {
    Lit,              // plain colour, lit (also merged meshes, heights in the texture coordinate)
    LitFlat,          // plain colour, lit, faceted normals
    LitTextured,      // texture times colour, lit
    LitTexturedFlat,  // texture times colour, lit, faceted normals
    Unlit,            // texture times colour (sprites and unlit materials)
    Liquid,           // liquid below its surface plane
    Particle,         // soft round discs of a particle system
    Reference,        // diffuse, ambient and fog only: the yardstick of the frame benchmarks
    Count
};

// The defines that select the kind, put before the sources.
const char* Defines(Kind kind);
const char* Name(Kind kind);

extern const char* const VertexSource;
extern const char* const FragmentSource;

}  // namespace Engine::WorldShader
