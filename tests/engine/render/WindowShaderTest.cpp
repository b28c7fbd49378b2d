// Shader sources are written without a #version line; GlProgram puts the platform's in front
// (desktop: 3.3 core; the browser: ES 3.0). Needs the window's real context.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/GlProgram.h"
#include "tests/engine/render/WindowedFixture.h"

namespace {

using WindowShader = rendertest::WindowedTest;

// vPos is written here and read by kFs under the same name and type; a mismatch between the two
// would fail at link time, not in either compile.
constexpr const char* kVs = R"(
layout(location = 0) in vec2 aPos;
out vec2 vPos;
void main() { vPos = aPos; gl_Position = vec4(aPos, 0.0, 1.0); }
)";
constexpr const char* kFs = R"(
in vec2 vPos;
out vec4 frag;
void main() { frag = vec4(vPos, 0.0, 1.0); }
)";

TEST_F(WindowShader, SourcesWithoutVersionGetThePlatformHeader) {
    // The expected text is the desktop header, so this check holds for a desktop build alone.
    EXPECT_STREQ(engine::GlProgram::ShaderHeader(), "#version 330 core\n");
    engine::GlProgram program;
    std::string error;
    EXPECT_TRUE(program.Build("plain", kVs, kFs, error)) << error;
    EXPECT_NE(program.id(), 0u);
}

TEST_F(WindowShader, ASourceWithItsOwnVersionLineIsRefusedByName) {
    // The blank characters and newline in front of #version make sure leading whitespace does not
    // hide the line from the check.
    const std::string versionedVs = std::string("  \n#version 330 core\n") + kVs;
    const std::string versionedFs = std::string("#version 300 es\n") + kFs;
    // Each case pairs one versioned source with a plain one, so the stage named in the error can
    // only come from the offending source. The pointers borrow from the strings above, which must
    // outlive the loop.
    struct Case {
        const char* vs;
        const char* fs;
        const char* stage;
    } cases[] = {{versionedVs.c_str(), kFs, "vertex"}, {kVs, versionedFs.c_str(), "fragment"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        engine::GlProgram program;
        std::string error;
        EXPECT_FALSE(program.Build("legacy", c.vs, c.fs, error));
        EXPECT_EQ(error, std::string("legacy ") + c.stage +
                             " shader: starts with its own #version line (GlProgram adds the "
                             "platform's; write the source without one)");
        EXPECT_EQ(program.id(), 0u);
    }
}

TEST_F(WindowShader, ACompileErrorStillNamesTheStage) {
    engine::GlProgram program;
    std::string error;
    EXPECT_FALSE(program.Build("broken", kVs, "void main() { frag = nope; }", error));
    // rfind with position 0 works as a starts-with test. What follows the prefix is the driver's
    // own wording and differs between machines, so it is not compared.
    EXPECT_EQ(error.rfind("broken fragment shader: ", 0), 0u) << error;
}

}  // namespace
