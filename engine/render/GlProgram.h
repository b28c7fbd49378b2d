#pragma once
// A linked GLSL program (OpenGL 3.3 core) with its uniform locations looked up once.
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
    std::vector<std::pair<std::string, int>> uniforms_;
};

}  // namespace engine
