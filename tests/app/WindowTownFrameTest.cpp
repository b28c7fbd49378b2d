// The town as a player sees it, windowed (under Xvfb, software OpenGL) at the phone's 540x960:
// the look's sky shows at the top, and below the middle of the frame, down to the banner's
// band, there is ground, never the sky showing through under the town.
#include <gtest/gtest.h>

#include "tests/support/window/WindowFrame.h"

namespace {

using testsupport::FromGradient;
using testsupport::Hex;
using testsupport::Rgb;

TEST(WindowTownFrame, SkyAboveAndGroundBelowTheMiddle) {
    // The bot on its way up the avenue to the first stall.
    testsupport::Frame frame;
    ASSERT_NO_FATAL_FAILURE(testsupport::ShootFrame({"--scene", "2", "--autoplay"}, 150, frame));

    const nlohmann::json scene = testsupport::ReadSourceJson("data/scenes/town.json");
    const auto& sky = scene["look"]["sky"];
    const Rgb top = Hex(sky["top"]), horizon = Hex(sky["horizon"]), bottom = Hex(sky["bottom"]);
    // What the camera clears to when no sky is drawn.
    const Rgb clear = Hex(scene["camera"]["sky"]);

    const int w = frame.width, h = frame.height;
    int skyTop = 0, topCounted = 0;
    for (int y = 0; y < h / 10; ++y)
        for (int x = 0; x < w; ++x, ++topCounted)
            if (FromGradient(frame.At(x, y), top, horizon) < 8.f) ++skyTop;
    // The banner's band: 180 of the 1920-unit layout.
    const int band = h * 180 / 1920;
    int skyBelow = 0, counted = 0;
    for (int y = h / 2; y < h - band; ++y)
        for (int x = 0; x < w; ++x, ++counted) {
            const Rgb c = frame.At(x, y);
            if (FromGradient(c, horizon, bottom) < 6.f || FromGradient(c, clear, clear) < 6.f)
                ++skyBelow;
        }
    // The cash counter and the title cover part of the top.
    EXPECT_GT(skyTop, topCounted / 4) << skyTop << " of " << topCounted << " top pixels are sky";
    // The joystick and the labels cover part of the lower half; what shows of the world is
    // ground. A few pixels of a blended edge may come close to the sky's colours.
    EXPECT_LT(skyBelow, counted / 200) << skyBelow << " of " << counted << " pixels are sky";
}

}  // namespace
