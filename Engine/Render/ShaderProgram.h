#pragma once
#include <string>
#include <unordered_map>

#include "Engine/Core/Math.h"
#include "Engine/Render/GL.h"

namespace Engine {

// One linked GPU program with its uniform locations cached by name. Vertex inputs are bound to
// fixed locations: 0 position, 1 normal, 2 texture coordinate, 3 colour.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    ShaderProgram(ShaderProgram&& other) noexcept;

    // Compiles both stages after the context's version header and the defines given; false with
    // the compiler's log.
    bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource, std::string* error, const char* defines = "");
    bool valid() const { return _program != 0 && _generation == GL::generation(); }
    void Use() const { GL::UseProgram(_program); }

    GLint Location(const char* uniform);
    void Set(const char* uniform, int value) { GL::Uniform1i(Location(uniform), value); }
    void Set(const char* uniform, float value) { GL::Uniform1f(Location(uniform), value); }
    void Set(const char* uniform, const Vector2& v) { GL::Uniform2f(Location(uniform), v.x, v.y); }
    void Set(const char* uniform, const Vector3& v) { GL::Uniform3f(Location(uniform), v.x, v.y, v.z); }
    void Set(const char* uniform, const Vector4& v) { GL::Uniform4f(Location(uniform), v.x, v.y, v.z, v.w); }
    void Set(const char* uniform, const Color& c) { GL::Uniform4f(Location(uniform), c.r, c.g, c.b, c.a); }
    void Set(const char* uniform, const Matrix4& m) { GL::UniformMatrix4fv(Location(uniform), 1, GL_FALSE, &m[0][0]); }
    // The same by a location looked up once (-1 sets nothing), for the per-draw values.
    static void Set(GLint at, int value) { GL::Uniform1i(at, value); }
    static void Set(GLint at, float value) { GL::Uniform1f(at, value); }
    static void Set(GLint at, const Vector2& v) { GL::Uniform2f(at, v.x, v.y); }
    static void Set(GLint at, const Vector3& v) { GL::Uniform3f(at, v.x, v.y, v.z); }
    static void Set(GLint at, const Vector4& v) { GL::Uniform4f(at, v.x, v.y, v.z, v.w); }
    static void Set(GLint at, const Color& c) { GL::Uniform4f(at, c.r, c.g, c.b, c.a); }
    static void Set(GLint at, const Matrix4& m) { GL::UniformMatrix4fv(at, 1, GL_FALSE, &m[0][0]); }

    // Called once per frame drawn, cheap when it is one that mostly copies a cached picture. Once
    // no program was built for IdleFrames frames, the driver is told in a cheap frame (or after
    // four times as many frames in any) that it may let go of its compiler: Mesa keeps the
    // compiler's built-in functions, about 5.5 MB, from the first compile on, and letting go takes
    // a few milliseconds. A later build takes it up again (about 5 ms, once).
    static void FrameDrawn(bool cheap);
    static constexpr int IdleFrames = 120;
    // Whether the compiler is held since the last build (false before any and once let go).
    static bool compilerHeld();

private:
    GLuint _program = 0;
    uint32_t _generation = 0;
    std::unordered_map<std::string, GLint> _locations;
};

}  // namespace Engine
