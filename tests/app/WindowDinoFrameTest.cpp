// The dino race as a player first sees it, windowed (under Xvfb, software OpenGL) at the phone's
// 540x960: below the horizon the frame is land, water and course, never the sky showing
// through beside or under the course.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/window/WindowFrame.h"

namespace {

using testsupport::Hex;
using testsupport::Rgb;

TEST(WindowDinoFrame, BelowTheHorizonShowsGroundNotSky) {
    // The first dino level, 300 frames in: the racers are on their way along the course.
    testsupport::Frame frame;
    ASSERT_NO_FATAL_FAILURE(testsupport::ShootFrame({"--scene", "3", "--autoplay"}, 300, frame));

    const nlohmann::json levels = testsupport::ReadSourceJson("data/dino/levels.json");
    const nlohmann::json world = testsupport::ReadSourceJson("data/dino/world.json");
    const std::string look = levels["levels"][0]["look"];
    const auto& sky = world["looks"][look]["sky"];
    // The sky of the level's look between its horizon and its bottom, and the plain sky a
    // scene without a look of its own is drawn against (the engine's default environment).
    const std::vector<std::pair<Rgb, Rgb>> skies = {{Hex(sky["horizon"]), Hex(sky["bottom"])},
                                                    {Hex("#CFE8F7"), Hex("#A9CBE0")}};

    int skyLike = 0, counted = 0;
    // The horizon lies in the upper third; the far land near it fades into the horizon's
    // colour, so the count starts a little below.
    for (int y = frame.height * 35 / 100; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x, ++counted) {
            const Rgb c = frame.At(x, y);
            for (const auto& [a, b] : skies)
                if (testsupport::FromGradient(c, a, b) < 6.f) {
                    ++skyLike;
                    break;
                }
        }
    // A course standing in an empty sky shows it beside and under its edges (about 3% of
    // these pixels); a few of a blended edge may come close to the sky's colours.
    EXPECT_LT(skyLike, counted / 200) << skyLike << " of " << counted << " pixels are sky";
}

}  // namespace
