#include "engine/render/GlProgram.h"

#include <epoxy/gl.h>

namespace engine {
namespace {

std::string ShaderLog(GLuint s) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
    glGetShaderInfoLog(s, len, nullptr, log.data());
    return log;
}

}  // namespace

GlProgram::~GlProgram() {
    if (vs_) glDeleteShader(vs_);
    if (fs_) glDeleteShader(fs_);
    if (id_) glDeleteProgram(id_);
}

void GlProgram::AllowParallelCompile() {
    if (epoxy_has_gl_extension("GL_KHR_parallel_shader_compile"))
        glMaxShaderCompilerThreadsKHR(0xFFFFFFFFu);
}

void GlProgram::Submit(std::string_view name, const char* vs, const char* fs) {
    name_ = name;
    vs_ = glCreateShader(GL_VERTEX_SHADER);
    glShaderSource(vs_, 1, &vs, nullptr);
    glCompileShader(vs_);
    fs_ = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(fs_, 1, &fs, nullptr);
    glCompileShader(fs_);
    id_ = glCreateProgram();
    glAttachShader(id_, vs_);
    glAttachShader(id_, fs_);
    glLinkProgram(id_);
}

bool GlProgram::Finish(std::string& error) {
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        for (GLuint s : {vs_, fs_}) {
            GLint compiled = 0;
            glGetShaderiv(s, GL_COMPILE_STATUS, &compiled);
            if (!compiled) {
                error =
                    name_ + (s == vs_ ? " vertex shader: " : " fragment shader: ") + ShaderLog(s);
                break;
            }
        }
        if (error.empty()) {
            GLint len = 0;
            glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &len);
            std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
            glGetProgramInfoLog(id_, len, nullptr, log.data());
            error = name_ + " link: " + log;
        }
    }
    glDeleteShader(vs_);
    glDeleteShader(fs_);
    vs_ = fs_ = 0;
    if (!ok) {
        glDeleteProgram(id_);
        id_ = 0;
    }
    return ok != 0;
}

bool GlProgram::Build(std::string_view name, const char* vs, const char* fs, std::string& error) {
    Submit(name, vs, fs);
    return Finish(error);
}

void GlProgram::Use() const {
    glUseProgram(id_);
}

int GlProgram::Uniform(const char* name) {
    for (const auto& [n, loc] : uniforms_)
        if (n == name) return loc;
    const int loc = glGetUniformLocation(id_, name);
    uniforms_.emplace_back(name, loc);
    return loc;
}

}  // namespace engine
