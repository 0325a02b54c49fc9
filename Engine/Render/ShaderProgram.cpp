/*
 * Builds a GL program from two shader sources, remembers the context generation it belongs to and
 * caches its uniform locations. Build must succeed before uniforms are looked up. Each Build also
 * restarts the file-wide idle count, shared by all programs, by which FrameDrawn decides when the
 * driver may release its compiler.
 */
#include "Engine/Render/ShaderProgram.h"

#include <utility>
#include <vector>

namespace Engine {
namespace {

// Frames drawn since the last build, and whether the driver's compiler is held since it.
int framesSinceBuild = 0;
bool compilerInUse = false;

GLuint Compile(GLenum stage, const char* defines, const char* source, std::string* log) {
    const GLuint shader = GL::CreateShader(stage);
    const char* parts[] = {GL::shaderHeader(), defines, source};
    GL::ShaderSource(shader, 3, parts, nullptr);
    GL::CompileShader(shader);
    GLint ok = 0;
    GL::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        GL::GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one byte, so that the text is a valid empty string when the driver has no log.
        std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1));
        GL::GetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
        *log = text.data();
        GL::DeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    // A program of an earlier context generation is not deleted: its number may name another
    // object in the present context.
    if (_program && GL::ready() && _generation == GL::generation()) GL::DeleteProgram(_program);
}

bool ShaderProgram::Build(const std::string& name, const char* vertexSource, const char* fragmentSource, std::string* error,
                          const char* defines) {
    framesSinceBuild = 0;
    compilerInUse = true;
    std::string log;
    const GLuint vs = Compile(GL_VERTEX_SHADER, defines, vertexSource, &log);
    if (!vs) {
        *error = "shader " + name + " (vertex stage): " + log;
        return false;
    }
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, defines, fragmentSource, &log);
    if (!fs) {
        GL::DeleteShader(vs);
        *error = "shader " + name + " (fragment stage): " + log;
        return false;
    }
    const GLuint program = GL::CreateProgram();
    GL::AttachShader(program, vs);
    GL::AttachShader(program, fs);
    // Attribute locations take effect at the next link, so they are bound before LinkProgram.
    GL::BindAttribLocation(program, 0, "a_position");
    GL::BindAttribLocation(program, 1, "a_normal");
    GL::BindAttribLocation(program, 2, "a_uv");
    GL::BindAttribLocation(program, 3, "a_color");
    GL::BindAttribLocation(program, 4, "a_surface");
    GL::BindAttribLocation(program, 5, "a_surfaceExtra");
    GL::LinkProgram(program);
    // The program keeps attached shaders alive, so these deletes only drop our own hold on them,
    // whether the link worked or not.
    GL::DeleteShader(vs);
    GL::DeleteShader(fs);
    GLint ok = 0;
    GL::GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[2048] = {0};
        GL::GetProgramInfoLog(program, sizeof text, nullptr, text);
        GL::DeleteProgram(program);
        *error = "shader " + name + " (link): " + text;
        return false;
    }
    // Members change only after a good link; a failed Build leaves them as they were.
    _program = program;
    _generation = GL::generation();
    // Locations belong to one linked program, so those of a previous build are dropped.
    _locations.clear();
    return true;
}

void ShaderProgram::FrameDrawn(bool cheap) {
    // Frames are counted only while the compiler is held. With IdleFrames at 120, a cheap frame
    // may release it from the 120th frame on, any other from the 480th.
    if (!compilerInUse || ++framesSinceBuild < IdleFrames || (!cheap && framesSinceBuild < 4 * IdleFrames)) return;
    if (GL::ready() && GL::ReleaseShaderCompiler) GL::ReleaseShaderCompiler();
    compilerInUse = false;
}

bool ShaderProgram::compilerHeld() { return compilerInUse; }

// The source is left with program 0, so its destructor deletes nothing.
ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept
    : _program(std::exchange(other._program, 0)), _generation(other._generation), _locations(std::move(other._locations)) {}

GLint ShaderProgram::Location(const char* uniform) {
    auto it = _locations.find(uniform);
    if (it != _locations.end()) return it->second;
    const GLint location = GL::GetUniformLocation(_program, uniform);
    // A name the program lacks is cached as -1 too, so the driver is asked once per name.
    _locations.emplace(uniform, location);
    return location;
}

}  // namespace Engine
