/*
 * Turns a pair of shader sources into a linked program and reports the driver's log when that
 * fails. Submit issues the compile and link calls without asking for their status, and Finish asks
 * and cleans up; Build runs one after the other. Submit must come before Finish, and Use and
 * Uniform need a Finish that returned true. A GL context must be current throughout, including in
 * the destructor.
 */
#include "engine/render/GlProgram.h"

#include "engine/render/Gl.h"

#include <algorithm>

namespace engine {
namespace {

std::string ShaderLog(GLuint s) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
    glGetShaderInfoLog(s, len, nullptr, log.data());
    return log;
}

// Only leading white space is skipped before the test; a blank source counts as having no version
// line.
bool HasVersionLine(const char* source) {
    std::string_view s(source);
    const size_t start = s.find_first_not_of(" \t\r\n");
    return start != std::string_view::npos && s.substr(start).starts_with("#version");
}

GLuint Compile(GLenum stage, const char* source) {
    const GLuint s = glCreateShader(stage);
    // GL joins the two strings in order, which puts the version line first as GLSL requires. The
    // header ends in a newline, so the source starts on a line of its own.
    const char* parts[] = {GlProgram::ShaderHeader(), source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    return s;
}

}  // namespace

const char* GlProgram::ShaderHeader() {
#ifdef __EMSCRIPTEN__
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n"
           "precision highp sampler2D;\n";
#else
    return "#version 330 core\n";
#endif
}

// Finish zeroes the ids it deletes, so only what is still owned is released here.
GlProgram::~GlProgram() {
    if (vs_) glDeleteShader(vs_);
    if (fs_) glDeleteShader(fs_);
    if (id_) glDeleteProgram(id_);
}

void GlProgram::AllowParallelCompile() {
#ifndef __EMSCRIPTEN__  // WebGL compiles in the browser's own process anyway
    // The all-ones value asks the driver for its own maximum number of threads.
    if (epoxy_has_gl_extension("GL_KHR_parallel_shader_compile"))
        glMaxShaderCompilerThreadsKHR(0xFFFFFFFFu);
#endif
}

void GlProgram::Submit(std::string_view name, const char* vs, const char* fs) {
    name_ = name;
    refused_.clear();
    for (const char* source : {vs, fs}) {
        if (HasVersionLine(source)) {
            // Refusing before any GL object is created leaves only this message for Finish to hand
            // on.
            refused_ = name_ + (source == vs ? " vertex" : " fragment") +
                       " shader: starts with its own #version line (GlProgram adds the "
                       "platform's; write the source without one)";
            return;
        }
    }
    vs_ = Compile(GL_VERTEX_SHADER, vs);
    fs_ = Compile(GL_FRAGMENT_SHADER, fs);
    id_ = glCreateProgram();
    glAttachShader(id_, vs_);
    glAttachShader(id_, fs_);
    glLinkProgram(id_);
}

bool GlProgram::Finish(std::string& error) {
    if (!refused_.empty()) {
        error = refused_;
        return false;
    }
    GLint ok = 0;
    // This query waits for a link still in progress. A shader that failed to compile also fails
    // the link, so one check covers both stages.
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
        // Both stages compiled, so the fault lies between them and the program's log has it.
        if (error.empty()) {
            GLint len = 0;
            glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &len);
            std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
            glGetProgramInfoLog(id_, len, nullptr, log.data());
            error = name_ + " link: " + log;
        }
    }
    // GL only flags attached shaders for deletion; they go away with the program.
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

// Misses are cached too, so a -1 is not asked for again.
int GlProgram::Uniform(const char* name) {
    for (const auto& [n, loc] : uniforms_)
        if (n == name) return loc;
    const int loc = glGetUniformLocation(id_, name);
    uniforms_.emplace_back(name, loc);
    return loc;
}

}  // namespace engine
