/*
 * Turns a vertex and a fragment source into a linked GL program and sets its uniforms. build()
 * adds the version lines, compiles, links and returns a program only on success; on failure it
 * frees what it made and reports the driver's log under the program's name. The setters write to
 * whichever program is bound, so use() comes before them, while location() does not need the
 * program bound. GL calls run throughout, the destructor included, so the context must be current.
 */
#include "engine/render/shader_program.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace eng::render {
namespace {

std::string infoLog(GLuint obj, bool program) {
    GLint len = 0;
    if (program)
        glGetProgramiv(obj, GL_INFO_LOG_LENGTH, &len);
    else
        glGetShaderiv(obj, GL_INFO_LOG_LENGTH, &len);
    // At least one zeroed byte, so an object without a log gives an empty string.
    std::vector<char> buf(static_cast<size_t>(std::max(len, 1)));
    if (program)
        glGetProgramInfoLog(obj, len, nullptr, buf.data());
    else
        glGetShaderInfoLog(obj, len, nullptr, buf.data());
    std::string s(buf.data());
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

GLuint compile(GLenum type, const std::string& src, std::string* error) {
    GLuint s = glCreateShader(type);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        if (error) *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + infoLog(s, false);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

std::string ShaderProgram::withVersion(const std::string& body, bool gles) {
    // #version must come before any other code, so the bodies cannot carry it themselves. #line
    // restarts the numbering, so that error messages count lines in the body and not in the
    // prefix.
    if (gles)
        return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n#line 1\n" +
               body;
    return "#version 330 core\n#line 1\n" + body;
}

std::unique_ptr<ShaderProgram> ShaderProgram::build(const std::string& name, const std::string& vertex,
                                                    const std::string& fragment, bool gles, std::string* error) {
    std::string why;
    GLuint vs = compile(GL_VERTEX_SHADER, withVersion(vertex, gles), &why);
    // Skipped when the vertex shader failed, so `why` keeps that first message.
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, withVersion(fragment, gles), &why) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (error) *error = name + ": " + why;
        return nullptr;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // A shader still attached outlives glDeleteShader, and with it the compiler's copy of its
    // code (MBs under Mesa); the linked program needs neither.
    glDetachShader(p, vs);
    glDetachShader(p, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    // Both shaders are already released here; the program is all that is left to free.
    if (!ok) {
        if (error) *error = name + ": link: " + infoLog(p, true);
        glDeleteProgram(p);
        return nullptr;
    }
    return std::unique_ptr<ShaderProgram>(new ShaderProgram(p));
}

ShaderProgram::~ShaderProgram() { glDeleteProgram(id_); }

void ShaderProgram::use() const { glUseProgram(id_); }

// Asks the driver once per name and remembers the answer, -1 included. The cache stays valid
// because a program is linked only once, in build(). GL ignores writes to location -1, so callers
// may set a missing uniform.
int ShaderProgram::location(const char* uniform) {
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    const int loc = glGetUniformLocation(id_, uniform);
    locations_.emplace(uniform, loc);
    return loc;
}

void ShaderProgram::set(int loc, int v) { glUniform1i(loc, v); }
void ShaderProgram::set(int loc, float v) { glUniform1f(loc, v); }
void ShaderProgram::set(int loc, const Vec2& v) { glUniform2fv(loc, 1, glm::value_ptr(v)); }
void ShaderProgram::set(int loc, const Vec3& v) { glUniform3fv(loc, 1, glm::value_ptr(v)); }
void ShaderProgram::set(int loc, const Vec4& v) { glUniform4fv(loc, 1, glm::value_ptr(v)); }
// GL_FALSE means no transposing: glm stores matrices by column, as GL reads them.
void ShaderProgram::set(int loc, const glm::mat3& m) { glUniformMatrix3fv(loc, 1, GL_FALSE, glm::value_ptr(m)); }
void ShaderProgram::set(int loc, const Mat4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m)); }

}  // namespace eng::render
