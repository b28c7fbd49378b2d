#pragma once
// A frame of the program as drawn in a window (under Xvfb, software OpenGL) at the phone's
// 540x960, read back for checks of what shows where, and the colours those checks compare with.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace testsupport {

struct Rgb {
    float r, g, b;
};

Rgb Hex(const std::string& s);  // "#RRGGBB"
// Distance from `c` to the nearest colour on the gradient from `a` to `b` (a sky between two of
// its colours), in 0..255 steps.
float FromGradient(const Rgb& c, const Rgb& a, const Rgb& b);
// A data file of the source tree, e.g. "data/world_looks.json".
nlohmann::json ReadSourceJson(const std::string& path);

struct Frame {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // row by row from the top
    Rgb At(int x, int y) const;
};

// Runs the program with `args` (the scene, --autoplay...) at seed 1 for `frames` frames and
// reads back its last frame; a run that fails or a frame of another size fails the test.
// Call it within ASSERT_NO_FATAL_FAILURE.
void ShootFrame(const std::vector<std::string>& args, int frames, Frame& out);

}  // namespace testsupport
