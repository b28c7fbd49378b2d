// The town as a player sees it, windowed (under Xvfb, software OpenGL) at the phone's 540x960:
// the look's sky shows at the top, and below the middle of the frame, down to the banner's
// band, there is ground, never the sky showing through under the town.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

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

TEST(WindowTownFrame, SkyAboveAndGroundBelowTheMiddle) {
    testsupport::TempDir dir;
    const std::string shot = dir.File("town.png");
    // The bot on its way up the avenue to the first stall.
    const apptest::ChildResult run =
        apptest::RunProgram(MORPHWAY_BINARY, {"--scene", "2", "--autoplay", "--seed", "1",
                                              "--frames", "150", "--screenshot", shot, "--prefs",
                                              dir.File("prefs.db"), "--log-level", "error"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    nlohmann::json scene;
    std::ifstream(testsupport::SourceDir() + "/data/scenes/town.json") >> scene;
    const auto& sky = scene["look"]["sky"];
    const Rgb top = Hex(sky["top"]), horizon = Hex(sky["horizon"]), bottom = Hex(sky["bottom"]);
    // What the camera clears to when no sky is drawn.
    const Rgb clear = Hex(scene["camera"]["sky"]);

    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << stbi_failure_reason();
    ASSERT_EQ(w, 540);
    ASSERT_EQ(h, 960);
    auto at = [&](int x, int y) {
        const unsigned char* p = px + (y * w + x) * 3;
        return Rgb{p[0] / 255.f, p[1] / 255.f, p[2] / 255.f};
    };
    int skyTop = 0, topCounted = 0;
    for (int y = 0; y < h / 10; ++y)
        for (int x = 0; x < w; ++x, ++topCounted)
            if (FromGradient(at(x, y), top, horizon) < 8.f) ++skyTop;
    // The banner's band: 180 of the 1920-unit layout.
    const int band = h * 180 / 1920;
    int skyBelow = 0, counted = 0;
    for (int y = h / 2; y < h - band; ++y)
        for (int x = 0; x < w; ++x, ++counted) {
            const Rgb c = at(x, y);
            if (FromGradient(c, horizon, bottom) < 6.f || FromGradient(c, clear, clear) < 6.f)
                ++skyBelow;
        }
    stbi_image_free(px);
    // The cash counter and the title cover part of the top.
    EXPECT_GT(skyTop, topCounted / 4) << skyTop << " of " << topCounted << " top pixels are sky";
    // The joystick and the labels cover part of the lower half; what shows of the world is
    // ground. A few pixels of a blended edge may come close to the sky's colours.
    EXPECT_LT(skyBelow, counted / 200) << skyBelow << " of " << counted << " pixels are sky";
}

}  // namespace
