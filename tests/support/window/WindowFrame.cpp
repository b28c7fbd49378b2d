/*
 * Runs the program as a child process, has it save a screenshot in a temporary directory and
 * decodes that file into packed RGB bytes. Frame::At and Hex both give colours in 0..1, so
 * FromGradient can compare a drawn pixel with expected ones.
 */
#include "tests/support/window/WindowFrame.h"

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "tests/app/ChildProcess.h"
#include "tests/support/TestEngine.h"

namespace testsupport {

Rgb Hex(const std::string& s) {
    // Skips the '#': "#FF8000" gives 0xFF8000, so r is 1, g is 128/255 and b is 0.
    const unsigned v = std::stoul(s.substr(1), nullptr, 16);
    return {((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f};
}

float FromGradient(const Rgb& c, const Rgb& a, const Rgb& b) {
    float best = 1e9f;
    // Takes 33 samples, both ends included. From black to white they lie about 8 steps apart per
    // channel, so a colour between two samples measures a little above 0.
    for (int i = 0; i <= 32; ++i) {
        const float t = i / 32.f;
        const float dr = c.r - (a.r + (b.r - a.r) * t), dg = c.g - (a.g + (b.g - a.g) * t),
                    db = c.b - (a.b + (b.b - a.b) * t);
        best = std::min(best, std::sqrt(dr * dr + dg * dg + db * db) * 255.f);
    }
    return best;
}

nlohmann::json ReadSourceJson(const std::string& path) {
    nlohmann::json doc;
    std::ifstream(SourceDir() + "/" + path) >> doc;
    return doc;
}

Rgb Frame::At(int x, int y) const {
    const unsigned char* p = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f};
}

void ShootFrame(const std::vector<std::string>& args, int frames, Frame& out) {
    TempDir dir;
    const std::string shot = dir.File("frame.png");
    std::vector<std::string> all = args;
    for (const std::string& a : {std::string("--seed"), std::string("1"), std::string("--frames"),
                                 std::to_string(frames), std::string("--screenshot"), shot,
                                 std::string("--prefs"), dir.File("prefs.db"),
                                 std::string("--log-level"), std::string("error")})
        all.push_back(a);
    const apptest::ChildResult run = apptest::RunProgram(MORPHWAY_BINARY, all);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    int n = 0;
    // The 3 asks for RGB whatever the file holds, which fixes the buffer at width * height * 3
    // bytes.
    unsigned char* px = stbi_load(shot.c_str(), &out.width, &out.height, &n, 3);
    ASSERT_NE(px, nullptr) << stbi_failure_reason();
    out.rgb.assign(px, px + static_cast<size_t>(out.width) * out.height * 3);
    stbi_image_free(px);
    ASSERT_EQ(out.width, 540);
    ASSERT_EQ(out.height, 960);
}

}  // namespace testsupport
