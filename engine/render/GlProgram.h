#pragma once
// A linked GLSL program with its uniform locations looked up once. Shader sources are written
// without a #version line: every one gets ShaderHeader() in front, "#version 330 core" on the
// desktop and "#version 300 es" with default precisions in the browser (WebGL 2), so the same
// GLSL runs on both. A source that brings its own #version line is refused.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; false with the driver's log in `error`. `name` labels messages.
    bool Build(std::string_view name, const char* vertexSource, const char* fragmentSource,
               std::string& error);
    // The same in two steps: Submit hands the sources to the driver, Finish waits for the result.
    // Submitting several programs before finishing any lets a driver compile them in parallel.
    void Submit(std::string_view name, const char* vertexSource, const char* fragmentSource);
    bool Finish(std::string& error);
    // What goes in front of every shader source on this platform.
    static const char* ShaderHeader();
    // Lets the driver compile on several threads when it can (call once per context).
    static void AllowParallelCompile();
    void Use() const;
    // -1 when the program has no such active uniform.
    int Uniform(const char* name);
    unsigned id() const { return id_; }

private:
    unsigned id_ = 0;
    unsigned vs_ = 0, fs_ = 0;
    std::string name_;
    std::string refused_;  // why Submit compiled nothing
    std::vector<std::pair<std::string, int>> uniforms_;
};

}  // namespace engine
