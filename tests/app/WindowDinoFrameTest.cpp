// The dino race as a player first sees it, windowed (under Xvfb, software OpenGL) at the phone's
// 540x960: below the horizon the frame is land, water and course, never the sky showing
// through beside or under the course.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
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

// Distance from `c` to the nearest colour on the gradient from `a` to `b`, in 0..255 steps.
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

TEST(WindowDinoFrame, BelowTheHorizonShowsGroundNotSky) {
    testsupport::TempDir dir;
    const std::string shot = dir.File("dino.png");
    // The first dino level, 300 frames in: the racers are on their way along the course.
    const apptest::ChildResult run =
        apptest::RunProgram(MORPHWAY_BINARY, {"--scene", "3", "--autoplay", "--seed", "1",
                                              "--frames", "300", "--screenshot", shot, "--prefs",
                                              dir.File("prefs.db"), "--log-level", "error"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    nlohmann::json levels, world;
    std::ifstream(testsupport::SourceDir() + "/data/dino/levels.json") >> levels;
    std::ifstream(testsupport::SourceDir() + "/data/dino/world.json") >> world;
    const std::string look = levels["levels"][0]["look"];
    const auto& sky = world["looks"][look]["sky"];
    // The sky of the level's look between its horizon and its bottom, and the plain sky a
    // scene without a look of its own is drawn against (the engine's default environment).
    const std::vector<std::pair<Rgb, Rgb>> skies = {{Hex(sky["horizon"]), Hex(sky["bottom"])},
                                                    {Hex("#CFE8F7"), Hex("#A9CBE0")}};

    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << stbi_failure_reason();
    ASSERT_EQ(w, 540);
    ASSERT_EQ(h, 960);
    int skyLike = 0, counted = 0;
    // The horizon lies in the upper third; the far land near it fades into the horizon's
    // colour, so the count starts a little below.
    for (int y = h * 35 / 100; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = px + (y * w + x) * 3;
            const Rgb c{p[0] / 255.f, p[1] / 255.f, p[2] / 255.f};
            ++counted;
            for (const auto& [a, b] : skies)
                if (FromGradient(c, a, b) < 6.f) {
                    ++skyLike;
                    break;
                }
        }
    stbi_image_free(px);
    // A course standing in an empty sky shows it beside and under its edges (about 3% of
    // these pixels); a few of a blended edge may come close to the sky's colours.
    EXPECT_LT(skyLike, counted / 200) << skyLike << " of " << counted << " pixels are sky";
}

}  // namespace
