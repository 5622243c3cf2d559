/*
 * Compiles a vertex and a fragment shader and links them into one program, returning 0 with an
 * error text when a stage or the link fails. The fragment stage is tried only if the vertex stage
 * compiled, so the text names the first failure. A failed build deletes the shaders and program it
 * had created, so the caller has nothing to free.
 */
#include <epoxy/gl.h>

#include "engine/render/gl_program.hpp"

namespace eng {

namespace {

unsigned compile_stage(GLenum kind, const std::string& src, std::string& error) {
    GLuint s = glCreateShader(kind);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

unsigned gl_build_program(const std::string& vertex, const std::string& fragment, std::string& error) {
    error.clear();
    unsigned v = compile_stage(GL_VERTEX_SHADER, vertex, error);
    unsigned f = v ? compile_stage(GL_FRAGMENT_SHADER, fragment, error) : 0;
    if (!v || !f) {
        if (v) glDeleteShader(v);
        return 0;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, v);
    glAttachShader(prog, f);
    glLinkProgram(prog);
    // Deleting an attached shader only marks it; GL frees it together with the program, so nothing
    // is left to track.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetProgramInfoLog(prog, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(prog);
        return 0;
    }
    return prog;
}

} // namespace eng
