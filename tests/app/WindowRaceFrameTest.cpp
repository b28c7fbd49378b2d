// The race as a player first sees it, windowed (under Xvfb, software OpenGL) at the phone's
// 540x960: the lower third of the frame, below the course, is land or water, never the sky
// showing through under the course.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/app/ChildProcess.h"
#include "tests/support/TestEngine.h"

namespace {

struct Rgb {
    float r, g, b;
};

Rgb Hex(const std::string& s) {
    const unsigned v = std::stoul(s.substr(1), nullptr, 16);
    return {((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f};
}

// Distance from `c` to the nearest colour on the gradient from `a` to `b` (the sky between
// the horizon and its bottom), in 0..255 steps.
float FromGradient(const Rgb& c, const Rgb& a, const Rgb& b) {
    float best = 1e9f;
    for (int i = 0; i <= 32; ++i) {
        const float t = i / 32.f;
        const float dr = c.r - (a.r + (b.r - a.r) * t), dg = c.g - (a.g + (b.g - a.g) * t),
                    db = c.b - (a.b + (b.b - a.b) * t);
        best = std::min(best, std::sqrt(dr * dr + dg * dg + db * db) * 255.f);
    }
    return best;
}

TEST(WindowRaceFrame, TheLowerThirdShowsGroundNotSky) {
    testsupport::TempDir dir;
    const std::string shot = dir.File("race.png");
    // The first race (a city course): 200 frames in, the racers are on their way.
    const apptest::ChildResult run = apptest::RunProgram(
        MORPHWAY_BINARY, {"--autoplay", "--seed", "1", "--frames", "200", "--screenshot", shot,
                          "--prefs", dir.File("prefs.db"), "--log-level", "error"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    nlohmann::json looks;
    std::ifstream(testsupport::SourceDir() + "/data/world_looks.json") >> looks;
    const auto& sky = looks["looks"]["city"]["sky"];
    const Rgb horizon = Hex(sky["horizon"]), bottom = Hex(sky["bottom"]);

    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << stbi_failure_reason();
    ASSERT_EQ(w, 540);
    ASSERT_EQ(h, 960);
    int skyLike = 0, counted = 0;
    for (int y = h * 2 / 3; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = px + (y * w + x) * 3;
            const Rgb c{p[0] / 255.f, p[1] / 255.f, p[2] / 255.f};
            ++counted;
            if (FromGradient(c, horizon, bottom) < 6.f) ++skyLike;
        }
    stbi_image_free(px);
    // The interface (buttons, banner) covers part of the third; what shows of the world is
    // ground. A few pixels of a blended edge may come close to the sky's colours.
    EXPECT_LT(skyLike, counted / 200) << skyLike << " of " << counted << " pixels are sky";
}

}  // namespace
