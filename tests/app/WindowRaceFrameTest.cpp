// The race as a player first sees it, windowed (under Xvfb, software OpenGL) at the phone's
// 540x960: the lower third of the frame, below the course, is land or water, never the sky
// showing through under the course.
#include <gtest/gtest.h>

#include "tests/support/window/WindowFrame.h"

namespace {

using testsupport::Rgb;

TEST(WindowRaceFrame, TheLowerThirdShowsGroundNotSky) {
    // The first race (a city course): 200 frames in, the racers are on their way.
    testsupport::Frame frame;
    ASSERT_NO_FATAL_FAILURE(testsupport::ShootFrame({"--autoplay"}, 200, frame));

    const nlohmann::json looks = testsupport::ReadSourceJson("data/world_looks.json");
    const auto& sky = looks["looks"]["city"]["sky"];
    const Rgb horizon = testsupport::Hex(sky["horizon"]), bottom = testsupport::Hex(sky["bottom"]);

    int skyLike = 0, counted = 0;
    for (int y = frame.height * 2 / 3; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x, ++counted)
            if (testsupport::FromGradient(frame.At(x, y), horizon, bottom) < 6.f) ++skyLike;
    // The interface (buttons, banner) covers part of the third; what shows of the world is
    // ground. A few pixels of a blended edge may come close to the sky's colours.
    EXPECT_LT(skyLike, counted / 200) << skyLike << " of " << counted << " pixels are sky";
}

}  // namespace
