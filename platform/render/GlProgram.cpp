/*
 * Compiles and links a vertex and fragment shader pair into a program owned by one object. id_ is
 * set only after a successful link, so 0 stands for an empty, failed or moved-from program, and
 * the other methods rely on that.
 */
#include "platform/render/GlProgram.h"


#include "platform/render/Gl.h"
#include "platform/services/Log.h"

namespace plat {
namespace {

GLuint compile(const char* name, GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    // The header goes first because GLSL wants the version line ahead of other code.
    const char* parts[2] = {gl::kShaderHeader, source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[2048];
        glGetShaderInfoLog(s, sizeof info, nullptr, info);
        Log::error(std::string("render: shader ") + name + (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                   " does not compile: " + info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlProgram::GlProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    // Checked after both compile, so errors in both shaders are logged in one run.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked here; GL frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[2048];
        glGetProgramInfoLog(p, sizeof info, nullptr, info);
        Log::error(std::string("render: shader ") + name + " does not link: " + info);
        glDeleteProgram(p);
        return;
    }
    id_ = p;
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

GlProgram& GlProgram::operator=(GlProgram&& o) noexcept {
    if (this != &o) {
        if (id_) glDeleteProgram(id_);
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}

// GL ignores uniform writes to location -1, so an absent name needs no check.
int GlProgram::uniform(const char* name) const { return id_ ? glGetUniformLocation(id_, name) : -1; }

void GlProgram::use() const { glUseProgram(id_); }

}  // namespace plat
