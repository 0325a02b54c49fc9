/*
 * Holds the GLSL text of the 3D pass and the defines that turn it into one program per kind of
 * surface. The vertex stage moves each vertex to world space and hands on its normal, texture
 * coordinate, colours and height within the object. The fragment stage takes one path by define,
 * works out a colour, blends the fog in and writes it already multiplied by alpha. Neither source
 * has a #version line, and GLSL wants that first, so it has to be put ahead of the defines.
 */
#include "Engine/Render/WorldShader.h"

namespace Engine::WorldShader {

// v_height runs from 0 at the bottom of u_boundsY to 1 at the top: with bounds -1 and 3, a vertex
// at y 0 gives (0 + 1) / 4 = 0.25. The 0.0001 floor keeps an object with equal bounds from
// dividing by zero. A merged mesh reads its height after u_uvTransform, so that transform must
// leave v alone (offset 0, scale 1). v_local stays in model space because the liquid's plane is
// tested there. Normals are normalised per fragment, since interpolation shortens them.
const char* const VertexSource = R"(
in vec3 a_position;
in vec3 a_normal;
in vec2 a_uv;
in vec4 a_color;
// The surface's colour, and its emission with its smoothness: constant attributes rather than
// uniforms, since a software rasteriser copies the whole fragment state at every uniform change.
in vec4 a_surface;
in vec4 a_surfaceExtra;
uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform mat4 u_normalMatrix;
uniform vec4 u_uvTransform;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_local;
out float v_height;
flat out vec4 v_surface;
flat out vec4 v_surfaceExtra;
uniform vec2 u_boundsY;
// 1 for a merged mesh, whose texture coordinate's v holds each vertex's height in its own piece.
uniform float u_heightFromUv;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = mat3(u_normalMatrix) * a_normal;
    v_uv = u_uvTransform.xy + a_uv * u_uvTransform.zw;
    v_color = a_color;
    v_surface = a_surface;
    v_surfaceExtra = a_surfaceExtra;
    v_local = a_position;
    // The height within the object's bounds is affine in the position, so it interpolates exactly.
    v_height = u_heightFromUv > 0.5 ? v_uv.y : clamp((a_position.y - u_boundsY.x) / max(u_boundsY.y - u_boundsY.x, 0.0001), 0.0, 1.0);
    gl_Position = u_viewProj * world;
}
)";

// Textures hold colour multiplied by alpha, so it is divided out before lighting, except at alpha
// 0, and multiplied back at the end; Fog scales its own colour by alpha to match. Fog from 10 to
// 30 gives u_fog (10, 0.05), so distance 20 yields (20 - 10) * 0.05 = 0.5. Wrapped diffuse ends at
// ndl -0.45, and a surface edge-on to the light still gets 0.45 / 1.45 = 0.31. Liquid needs its
// back faces drawn: they show through the cut and are shaded with the plane's normal.
const char* const FragmentSource = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_local;
in float v_height;
#if defined(LIQUID) || defined(REFERENCE)
uniform vec4 u_color;
uniform vec3 u_emission;
uniform float u_smoothness;
#else
flat in vec4 v_surface;
flat in vec4 v_surfaceExtra;
#endif
uniform sampler2D u_texture;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_sky;
uniform vec3 u_ground;
uniform vec3 u_cameraPos;
uniform vec2 u_fog;
uniform vec3 u_fogColor;
uniform vec4 u_liquidPlane;
uniform vec4 u_liquidSurface;
uniform float u_liquidBand;
uniform float u_flipY;  // -1 while drawn with the upper-left clip origin: screen y runs down
uniform mat4 u_normalMatrix;
out vec4 o_color;

// The eye's distance and direction, found once for the light and the fog.
struct Eye {
    vec3 toEye;
    float distance;
};
Eye EyeOf() {
    vec3 d = u_cameraPos - v_world;
    float distance = length(d);
    return Eye(d / max(distance, 1e-6), distance);
}

#if defined(LIT) || defined(LIQUID)
// Soft stylised light: hemispheric ambient, wrapped diffuse, a gentle highlight and rim.
vec3 Shade(vec3 base, vec3 n, float occlusion, vec3 v, float smoothness) {
    vec3 l = -u_lightDir;
    float ndl = dot(n, l);
    float diffuse = max((ndl + 0.45) / 1.45, 0.0);
    vec3 ambient = mix(u_ground, u_sky, n.y * 0.5 + 0.5);
    vec3 h = normalize(l + v);
    float gloss = mix(6.0, 80.0, smoothness);
    float specular = pow(max(dot(n, h), 0.0), gloss) * smoothness * 0.55 * smoothstep(-0.1, 0.25, ndl);
    float edge = 1.0 - max(dot(n, v), 0.0);
    float rim = edge * edge * edge * 0.18;
    return base * (ambient * occlusion + u_lightColor * diffuse) + u_lightColor * specular + u_sky * rim * occlusion;
}

// A darkening toward the bottom of the object, in place of shadows.
float Occlusion() {
    return mix(0.62, 1.0, smoothstep(0.0, 0.6, v_height));
}
#endif

// Fog from u_fog (start, 1 / (end - start)); without fog the start lies beyond any distance.
vec3 Fog(vec3 rgb, float alpha, float distance) {
    float f = clamp((distance - u_fog.x) * u_fog.y, 0.0, 1.0);
    return mix(rgb, u_fogColor * alpha, f);
}

void main() {
#if defined(DEPTH)
    o_color = vec4(0.0);
#elif defined(REFERENCE)
    // What the shop frame is measured against: diffuse, hemispheric ambient and fog, nothing more.
    vec3 n = normalize(v_normal);
    float diffuse = max(dot(n, -u_lightDir), 0.0);
    vec3 rgb = u_color.rgb * (mix(u_ground, u_sky, n.y * 0.5 + 0.5) + u_lightColor * diffuse);
    o_color = vec4(Fog(rgb, 1.0, length(u_cameraPos - v_world)), 1.0);
#elif defined(PARTICLE)
    vec2 p = v_uv * 2.0 - 1.0;
    float d = length(p);
    float a = v_color.a * (1.0 - smoothstep(0.55, 1.0, d));
    vec3 rgb = v_color.rgb + vec3(0.35) * (1.0 - smoothstep(0.0, 0.45, length(p - vec2(-0.3, 0.35))));
    o_color = vec4(Fog(rgb * a, a, length(u_cameraPos - v_world)), a);
#elif defined(LIQUID)
    float above = dot(v_local, u_liquidPlane.xyz) - u_liquidPlane.w;
    if (above > 0.0) discard;
    Eye eye = EyeOf();
    vec3 n = normalize(v_normal);
    float occlusion = Occlusion();
    vec4 c = u_color;
    if (!gl_FrontFacing) {
        // Seen through the cut: the back faces stand in for the flat surface.
        c = u_liquidSurface;
        n = normalize(mat3(u_normalMatrix) * u_liquidPlane.xyz);
        occlusion = 1.0;
    } else if (above > -u_liquidBand) {
        c = u_liquidSurface;
    }
    vec3 rgb = Shade(c.rgb, n, occlusion, eye.toEye, u_smoothness) + u_emission;
    o_color = vec4(Fog(rgb * c.a, c.a, eye.distance), c.a);
#else
#if defined(TEXTURED)
    vec4 texel = texture(u_texture, v_uv);
    float alpha = texel.a * v_surface.a;
    vec3 base = (texel.a > 0.0 ? texel.rgb / texel.a : vec3(0.0)) * v_surface.rgb;
#else
    float alpha = v_surface.a;
    vec3 base = v_surface.rgb;
#endif
#if defined(LIT)
    Eye eye = EyeOf();
#if defined(FLAT)
    vec3 n = normalize(cross(dFdy(v_world) * u_flipY, dFdx(v_world)));
#else
    vec3 n = normalize(gl_FrontFacing ? v_normal : -v_normal);
#endif
    vec3 rgb = Shade(base, n, Occlusion(), eye.toEye, v_surfaceExtra.w) + v_surfaceExtra.rgb;
    o_color = vec4(Fog(rgb * alpha, alpha, eye.distance), alpha);
#else
    vec3 rgb = base + v_surfaceExtra.rgb;
    o_color = vec4(Fog(rgb * alpha, alpha, length(u_cameraPos - v_world)), alpha);
#endif
#endif
}
)";

// DEPTH, REFERENCE, PARTICLE and LIQUID each claim a whole branch of the fragment main, tested in
// that order; the other kinds combine LIT, TEXTURED and FLAT inside the last branch. The text is
// joined to the source as it is, so each define must end its own line.
const char* Defines(Kind kind) {
    switch (kind) {
        case Kind::Lit: return "#define LIT\n";
        // FLAT matters only together with LIT: the normal then comes from the screen derivatives
        // of v_world, one per triangle, and the mesh's own normals are ignored.
        case Kind::LitFlat: return "#define LIT\n#define FLAT\n";
        case Kind::LitTextured: return "#define LIT\n#define TEXTURED\n";
        case Kind::LitTexturedFlat: return "#define LIT\n#define TEXTURED\n#define FLAT\n";
        // Without LIT the last branch skips Shade, but emission and fog still apply.
        case Kind::Unlit: return "#define TEXTURED\n";
        // LIQUID needs no LIT beside it, since Shade and Occlusion are compiled for either define.
        case Kind::Liquid: return "#define LIQUID\n";
        case Kind::Particle: return "#define PARTICLE\n";
        case Kind::Reference: return "#define REFERENCE\n";
        // Not a kind but the end of the list; it leaves the switch for the fallback return.
        case Kind::Count: break;
    }
    return "";
}

// The names are string literals, so the pointers stay valid for the whole run and must not be
// freed.
const char* Name(Kind kind) {
    switch (kind) {
        case Kind::Lit: return "world lit";
        case Kind::LitFlat: return "world lit flat";
        case Kind::LitTextured: return "world lit textured";
        case Kind::LitTexturedFlat: return "world lit textured flat";
        case Kind::Unlit: return "world unlit";
        case Kind::Liquid: return "world liquid";
        case Kind::Particle: return "world particle";
        case Kind::Reference: return "world reference";
        case Kind::Count: break;
    }
    return "world";
}

}  // namespace Engine::WorldShader
